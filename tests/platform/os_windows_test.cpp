// The Win32 layer against the real system (under Wine in CI): what each call gives back
// for the conditions the channels meet, with the system's own error numbers.
#define WIN32_LEAN_AND_MEAN
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <string>

#include "platform/os.h"
#include "tests/support/run_binary.h"

namespace {

using platform::INVALID_HANDLE;
using platform::OsHandle;
using test_support::ScratchDir;

platform::Os& os() { return platform::os(); }

OsHandle as_os_handle(HANDLE handle) { return reinterpret_cast<OsHandle>(handle); }

struct OpenCase {
  const char* name;
  const char* path;  // inside the scratch directory
  bool for_writing;
  platform::OsError error;  // 0: the open succeeds
};

const OpenCase OPEN_CASES[] = {
    {"missing file", "missing.txt", false, ERROR_FILE_NOT_FOUND},
    {"missing folder", "missing\\input.txt", false, ERROR_PATH_NOT_FOUND},
    {"folder read as a file", "folder", false, ERROR_ACCESS_DENIED},
    {"folder written as a file", "folder", true, ERROR_ACCESS_DENIED},
    {"existing file", "present.txt", false, 0},
    {"new file", "new.txt", true, 0},
};

TEST(WindowsOs, OpensGiveTheSystemsOwnNumbers) {
  ScratchDir dir;
  dir.write("present.txt", "x");
  ASSERT_TRUE(CreateDirectoryA(dir.file("folder").c_str(), nullptr));
  for (const OpenCase& c : OPEN_CASES) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.file(c.path);
    const OsHandle handle =
        c.for_writing ? os().create_or_empty(path.c_str()) : os().open_existing(path.c_str());
    if (c.error == 0) {
      ASSERT_NE(handle, INVALID_HANDLE);
      EXPECT_EQ(os().file_type(handle), platform::FileType::disk);
      EXPECT_TRUE(os().close(handle));
    } else {
      EXPECT_EQ(handle, INVALID_HANDLE);
      EXPECT_EQ(os().last_error(), c.error);
    }
  }
}

// A pipe whose other end has gone: a read fails with the broken pipe that the channel
// reads as the end of the input, a write with the number of a closing pipe.
TEST(WindowsOs, PipeWithoutItsOtherEndGivesTheSystemsNumbers) {
  HANDLE read_end = nullptr;
  HANDLE write_end = nullptr;
  ASSERT_TRUE(CreatePipe(&read_end, &write_end, nullptr, 0));
  EXPECT_EQ(os().file_type(as_os_handle(read_end)), platform::FileType::pipe);
  ASSERT_TRUE(os().close(as_os_handle(write_end)));
  std::uint8_t buffer[128];
  std::uint32_t got = 1;
  EXPECT_FALSE(os().read(as_os_handle(read_end), buffer, sizeof buffer, &got));
  EXPECT_EQ(got, 0u);
  EXPECT_EQ(os().last_error(), static_cast<platform::OsError>(ERROR_BROKEN_PIPE));
  ASSERT_TRUE(os().close(as_os_handle(read_end)));

  ASSERT_TRUE(CreatePipe(&read_end, &write_end, nullptr, 0));
  ASSERT_TRUE(os().close(as_os_handle(read_end)));
  constexpr std::uint8_t BYTE[] = {'x'};
  EXPECT_FALSE(os().write(as_os_handle(write_end), BYTE, sizeof BYTE));
  EXPECT_EQ(os().last_error(), static_cast<platform::OsError>(ERROR_NO_DATA));
  EXPECT_TRUE(os().close(as_os_handle(write_end)));
}

TEST(WindowsOs, WritesEveryByteAndReadsThemBack) {
  ScratchDir dir;
  const std::string path = dir.file("bytes.bin");
  std::uint8_t bytes[300];
  for (unsigned i = 0; i < sizeof bytes; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7);
  const OsHandle out = os().create_or_empty(path.c_str());
  ASSERT_NE(out, INVALID_HANDLE);
  EXPECT_TRUE(os().write(out, bytes, sizeof bytes));
  EXPECT_TRUE(os().close(out));

  const OsHandle in = os().open_existing(path.c_str());
  ASSERT_NE(in, INVALID_HANDLE);
  std::uint8_t buffer[128];
  std::uint32_t got = 0;
  std::string read_back;
  while (os().read(in, buffer, sizeof buffer, &got) && got > 0) {
    EXPECT_LE(got, sizeof buffer);
    read_back.append(reinterpret_cast<const char*>(buffer), got);
  }
  EXPECT_EQ(read_back, std::string(reinterpret_cast<const char*>(bytes), sizeof bytes));
  EXPECT_TRUE(os().close(in));
  EXPECT_FALSE(os().close(in));
  EXPECT_EQ(os().last_error(), static_cast<platform::OsError>(ERROR_INVALID_HANDLE));
}

// The settings key as the override reads it: a missing key is not opened, and an
// existing value's four bytes arrive unexamined.
TEST(WindowsOs, SettingsValueIsReadFromTheMachinesKey) {
  constexpr char KEY[] = "SOFTWARE\\TriangleAreaTest\\Settings";
  EXPECT_FALSE(os().open_settings_key(KEY));

  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, KEY, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                            nullptr),
            ERROR_SUCCESS);
  const DWORD stored = 0x1FF;
  RegSetValueExA(key, "FPUMaskValue", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&stored),
                 sizeof stored);
  RegCloseKey(key);

  std::uint32_t value = 0x1332;
  ASSERT_TRUE(os().open_settings_key(KEY));
  os().query_settings_value("FPUMaskValue", &value);
  os().query_settings_value("NoSuchValue", &value);
  os().close_settings_key();
  RegDeleteKeyA(HKEY_LOCAL_MACHINE, KEY);

  EXPECT_EQ(value, 0x1FFu);
}

TEST(WindowsOs, KeyboardIsNoPc98One) { EXPECT_NE(os().keyboard_type(0), 7); }

}  // namespace
