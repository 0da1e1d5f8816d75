#pragma once
// A throw-away data folder for tests that need files of their own (bad inputs, rewritten files).
#include "support/TempDir.h"
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <unistd.h>

namespace AssetsTest {

using TempDataDir = TestSupport::TempDir;

} // namespace AssetsTest
