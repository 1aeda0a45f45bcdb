// SPDX-License-Identifier: GPL-3.0-or-later
// What morvane.exe carries besides its code: the icon, the manifest and the
// version, read from the file as Windows reads them; and that the manifest,
// which these tests carry too, takes effect.
#include <gtest/gtest.h>
#include <windows.h>
// Needs the types windows.h declares.
#include <commctrl.h>

#include <set>
#include <string>

#include "application.h"
#include "text.h"

namespace morvane::testing {
namespace {

// The program's file, loaded for its resources only.
class ProgramFile : public ::testing::Test {
 protected:
  void SetUp() override {
    module_ = ::LoadLibraryExW(win32::WideFromUtf8(MORVANE_WINDOW_EXE).c_str(), nullptr,
                               LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(module_, nullptr) << MORVANE_WINDOW_EXE;
  }
  void TearDown() override {
    if (module_ != nullptr) ::FreeLibrary(module_);
  }

  std::string Resource(const wchar_t* type, int id) {
    const HRSRC found = ::FindResourceW(module_, MAKEINTRESOURCEW(id), type);
    if (found == nullptr) return {};
    const auto* data = static_cast<const char*>(::LockResource(::LoadResource(module_, found)));
    return std::string(data, ::SizeofResource(module_, found));
  }

  HMODULE module_ = nullptr;
};

TEST_F(ProgramFile, HasItsIconInEverySize) {
  const std::string group = Resource(RT_GROUP_ICON, 1);
  ASSERT_GE(group.size(), 6u);
  // A group: 6 bytes of header, then 14 bytes for each image.
  const auto count = static_cast<unsigned char>(group[4]);
  ASSERT_EQ(group.size(), 6u + 14u * count);
  std::set<int> sizes;
  for (unsigned i = 0; i < count; ++i) {
    const auto width = static_cast<unsigned char>(group[6 + 14 * i]);
    sizes.insert(width == 0 ? 256 : width);
  }
  EXPECT_EQ(sizes, (std::set<int>{16, 20, 24, 32, 40, 48, 64, 256}));
}

TEST_F(ProgramFile, ManifestAsksForCommonControls6AndDpiAwareness) {
  const std::string manifest = Resource(RT_MANIFEST, 1);
  ASSERT_FALSE(manifest.empty());
  for (const char* part : {"name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"",
                           ">true/pm<", ">PerMonitorV2, PerMonitor<", "level=\"asInvoker\""}) {
    EXPECT_NE(manifest.find(part), std::string::npos) << part;
  }
}

// Both programs take paths past MAX_PATH where the system lets them.
TEST(ProgramManifests, DeclareLongPathAwareness) {
  for (const char* program : {MORVANE_WINDOW_EXE, MORVANE_CLI_EXE}) {
    const HMODULE module =
        ::LoadLibraryExW(win32::WideFromUtf8(program).c_str(), nullptr,
                         LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(module, nullptr) << program;
    const HRSRC found = ::FindResourceW(module, MAKEINTRESOURCEW(1), RT_MANIFEST);
    std::string manifest;
    if (found != nullptr) {
      const auto* data = static_cast<const char*>(::LockResource(::LoadResource(module, found)));
      manifest.assign(data, ::SizeofResource(module, found));
    }
    ::FreeLibrary(module);
    EXPECT_NE(manifest.find("<longPathAware xmlns=\"http://schemas.microsoft.com/SMI/2016/"
                            "WindowsSettings\">true</longPathAware>"),
              std::string::npos)
        << program;
    EXPECT_NE(manifest.find("level=\"asInvoker\""), std::string::npos) << program;
  }
}

TEST(ProgramVersion, NamesTheProgramAndItsVersion) {
  const std::wstring path = win32::WideFromUtf8(MORVANE_WINDOW_EXE);
  DWORD ignored = 0;
  const DWORD size = ::GetFileVersionInfoSizeW(path.c_str(), &ignored);
  ASSERT_GT(size, 0u);
  std::string data(size, '\0');
  ASSERT_TRUE(::GetFileVersionInfoW(path.c_str(), 0, size, data.data()));
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(::VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(MORVANE_VERSION_MINOR, MORVANE_VERSION_MAJOR));
  EXPECT_EQ(fixed->dwFileVersionLS, MAKELONG(0, MORVANE_VERSION_PATCH));
  auto text = [&](const wchar_t* name) {
    wchar_t* value = nullptr;
    UINT chars = 0;
    const std::wstring key = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
    if (!::VerQueryValueW(data.data(), key.c_str(), reinterpret_cast<void**>(&value), &chars)) {
      return std::string();
    }
    return win32::Utf8FromWide(value);
  };
  EXPECT_EQ(text(L"ProductName"), "Morvane");
  EXPECT_EQ(text(L"OriginalFilename"), "morvane.exe");
  EXPECT_EQ(text(L"FileVersion"), MORVANE_VERSION);
}

// These tests run under the same manifest as the program.
TEST(Manifest, TakesEffect) {
  win32::Application application;  // the common controls registered as the program has them
  const HWND button = ::CreateWindowExW(0, L"BUTTON", L"OK", BS_PUSHBUTTON, 0, 0, 80, 24, nullptr,
                                        nullptr, nullptr, nullptr);
  ASSERT_NE(button, nullptr);
  // Only the buttons of the common controls of version 6 know their ideal size.
  SIZE ideal{};
  EXPECT_TRUE(::SendMessageW(button, BCM_GETIDEALSIZE, 0, reinterpret_cast<LPARAM>(&ideal)));
  ::DestroyWindow(button);
  EXPECT_EQ(::GetAwarenessFromDpiAwarenessContext(::GetThreadDpiAwarenessContext()),
            DPI_AWARENESS_PER_MONITOR_AWARE);
}

}  // namespace
}  // namespace morvane::testing
