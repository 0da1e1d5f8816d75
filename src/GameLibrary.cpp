// Anchor of the `game` library, which gathers the objects of the game folders (see CMakeLists.txt).
namespace Wavecity {
const char* GameName() { return "Wavecity"; }
} // namespace Wavecity
