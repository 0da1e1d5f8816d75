/*
 * Turns the saved record into JSON text and back through two visitors that share each record's
 * Visit list. Writing walks the record with Writer, which builds an ordered JSON tree that is then
 * dumped. Reading parses the text first, then has Reader lay the tree over a freshly constructed
 * record, carrying along the path of the member at hand for error messages. A value that does not
 * fit throws SavedDataError, so a caller gets a whole record or none.
 */
#include "meta/SavedData.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>
#include <type_traits>

namespace Wavecity {

namespace {

using ojson = nlohmann::ordered_json;
using json = nlohmann::json;

// Nothing in a save nests deeper than a handful of levels; a file that does is not ours.
constexpr int kMaxDepth = 16;

// True for a type whose Visit accepts a visitor. The int& merely fills the visitor's place: the
// call sits in decltype and Visit returns void, so its body is not compiled for int.
template <typename T, typename = void>
struct IsRecord : std::false_type {};
template <typename T>
struct IsRecord<T, std::void_t<decltype(std::declval<T&>().Visit(std::declval<int&>()))>> : std::true_type {};

template <typename T>
struct IsVector : std::false_type {};
template <typename T>
struct IsVector<std::vector<T>> : std::true_type {};

class Writer {
public:
    explicit Writer(ojson& out) : out(out) {}

    template <typename T>
    void operator()(const char* name, T& value) {
        out[name] = Value(value);
    }

    template <typename T>
    static ojson Value(T& value) {
        if constexpr (std::is_same_v<T, SavedDataInventory>) {
            // Splits the entries into two lists paired by position, in entry order: 50 city coins
            // alone give keys [{"type":4,"id":""}] and values [50].
            ojson keys = ojson::array(), values = ojson::array();
            for (const auto& [key, count] : value.Entries()) {
                ojson k = ojson::object();
                k["type"] = static_cast<int32_t>(key.type);
                k["id"] = key.id;
                keys.push_back(std::move(k));
                values.push_back(count);
            }
            ojson o = ojson::object();
            o["keys"] = std::move(keys);
            o["values"] = std::move(values);
            return o;
        } else if constexpr (IsVector<T>::value) {
            ojson a = ojson::array();
            for (auto& element : value)
                a.push_back(Value(element));
            return a;
        } else if constexpr (IsRecord<T>::value) {
            ojson o = ojson::object();
            Writer w(o);
            value.Visit(w);
            return o;
        } else if constexpr (std::is_same_v<T, float>) {
            return static_cast<double>(value); // prints the shortest text that reads back the same
        } else {
            return value;
        }
    }

private:
    ojson& out;
};

std::string KindName(const json& j) {
    return j.type_name();
}

// Holds a reference to its JSON object, which must outlive it, and the path so far: a bad value
// deep down is reported as, say, cityData.cities[2].buildings[0].paid.
class Reader {
public:
    Reader(const json& object, std::string path) : object(object), path(std::move(path)) {}

    template <typename T>
    void operator()(const char* name, T& value) {
        auto it = object.find(name);
        if (it == object.end()) return; // keeps the constructed value
        Read(*it, value, path.empty() ? std::string(name) : path + "." + name);
    }

    template <typename T>
    static void Read(const json& j, T& value, const std::string& where) {
        if constexpr (std::is_same_v<T, bool>) {
            if (!j.is_boolean()) Fail(where, "a boolean", j);
            value = j.get<bool>();
        } else if constexpr (std::is_same_v<T, int32_t> || std::is_same_v<T, int64_t>) {
            // The bounds come from T, so 3000000000 is refused for an int32_t and accepted for an
            // int64_t.
            value = static_cast<T>(
                Integer(j, where, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
        } else if constexpr (std::is_same_v<T, float>) {
            if (!j.is_number()) Fail(where, "a number", j);
            double d = j.get<double>();
            if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
                throw SavedDataError(fmt::format("{}: {} is out of range", where, j.dump()));
            value = static_cast<float>(d);
        } else if constexpr (std::is_same_v<T, std::string>) {
            // Strings alone accept null; for the other kinds it fails the type check.
            if (j.is_null()) { // an absent string
                value.clear();
                return;
            }
            if (!j.is_string()) Fail(where, "a string", j);
            value = j.get<std::string>();
        } else if constexpr (std::is_same_v<T, SavedDataInventory>) {
            ReadInventory(j, value, where);
        } else if constexpr (IsVector<T>::value) {
            if (!j.is_array()) Fail(where, "an array", j);
            value.clear();
            value.reserve(j.size());
            for (size_t i = 0; i < j.size(); ++i) {
                // Each element starts from its constructed values, so a weapon entry without
                // ammunitions reads as 0.
                typename T::value_type element{};
                Read(j[i], element, fmt::format("{}[{}]", where, i));
                value.push_back(std::move(element));
            }
        } else {
            static_assert(IsRecord<T>::value, "a member of a kind the save file cannot hold");
            if (!j.is_object()) Fail(where, "an object", j);
            Reader r(j, where);
            value.Visit(r);
        }
    }

private:
    [[noreturn]] static void Fail(const std::string& where, const char* expected, const json& j) {
        throw SavedDataError(fmt::format("{}: expected {}, got {}", where.empty() ? "the file" : where,
                                         expected, KindName(j)));
    }

    static int64_t Integer(const json& j, const std::string& where, int64_t min, int64_t max) {
        // Non-negative integers parse as unsigned, and one above the int64_t range would turn
        // negative in the get below, so they are checked here first. The lower bound needs no test
        // for them.
        if (j.is_number_unsigned()) {
            uint64_t u = j.get<uint64_t>();
            if (u > static_cast<uint64_t>(max))
                throw SavedDataError(fmt::format("{}: {} is out of range", where, u));
            return static_cast<int64_t>(u);
        }
        // A number written with a fraction or exponent, such as 4.0, is a float to the parser and
        // fails here.
        if (!j.is_number_integer()) Fail(where, "an integer", j);
        int64_t i = j.get<int64_t>();
        if (i < min || i > max) throw SavedDataError(fmt::format("{}: {} is out of range", where, i));
        return i;
    }

    static void ReadInventory(const json& j, SavedDataInventory& inventory, const std::string& where) {
        if (!j.is_object()) Fail(where, "an object", j);
        std::vector<SavedDataTUType> keys;
        std::vector<int64_t> values;
        if (auto k = j.find("keys"); k != j.end()) {
            if (!k->is_array()) Fail(where + ".keys", "an array", *k);
            for (size_t i = 0; i < k->size(); ++i) {
                const json& key = (*k)[i];
                std::string at = fmt::format("{}.keys[{}]", where, i);
                if (!key.is_object()) Fail(at, "an object", key);
                int32_t type = 0;
                std::string id;
                Reader r(key, at);
                r("type", type);
                r("id", id);
                // The category is not compared with the known ones, so an unfamiliar number is
                // kept and written back unchanged.
                keys.emplace_back(static_cast<SavedDataTUCategory>(type), std::move(id));
            }
        }
        if (auto v = j.find("values"); v != j.end()) Read(*v, values, where + ".values");
        // A missing list counts as empty: both missing give an empty inventory, one missing beside
        // a filled one fails here.
        if (keys.size() != values.size())
            throw SavedDataError(fmt::format(
                "{}: there are {} keys and {} values after deserialization. Make sure that both key and "
                "value types are serializable.",
                where, keys.size(), values.size()));
        // Cleared only once the lists match in length. Entries go in by file order, so writing
        // them again keeps that order.
        inventory.Clear();
        for (size_t i = 0; i < keys.size(); ++i)
            if (!inventory.TryAdd(keys[i], values[i]))
                throw SavedDataError(
                    fmt::format("{}.keys[{}]: the key {{\"type\":{},\"id\":\"{}\"}} is given twice", where, i,
                                static_cast<int32_t>(keys[i].type), keys[i].id));
    }

    const json& object;
    std::string path;
};

} // namespace

nlohmann::ordered_json SavedDataToJson(const SavedData& data) {
    // The writer only reads; Visit is one list for reading and writing, hence not const.
    return Writer::Value(const_cast<SavedData&>(data));
}

std::string SavedDataToText(const SavedData& data) {
    return SavedDataToJson(data).dump();
}

SavedData SavedDataFromText(std::string_view text) {
    json parsed;
    try {
        // The depth is checked while parsing, so a file nested too deep is dropped before its
        // whole tree is built. SavedDataError is not a json::exception, so it passes the catch
        // below with its own message.
        parsed = json::parse(text, [](int depth, json::parse_event_t, json&) {
            if (depth > kMaxDepth)
                throw SavedDataError(fmt::format("the data nests deeper than {} levels", kMaxDepth));
            return true;
        });
    } catch (const json::exception& e) {
        // The parser quotes what it read last, which a damaged file can make as long as itself.
        std::string what = e.what();
        if (what.size() > 300) what = what.substr(0, 300) + "...";
        throw SavedDataError(fmt::format("not valid JSON: {}", what));
    }
    SavedData data;
    // The empty path marks the root: top members are named without a leading dot, and a text of []
    // gives "the file: expected an object, got array".
    Reader::Read(parsed, data, "");
    return data;
}

} // namespace Wavecity
