// The run's start on the real system: under Wine, as on any machine that is not a PC-98
// one, the keyboard type rules the override out, the settings store is never opened and
// the unit is left with 0x1332. The PC-98 cases are the fake system's.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/os.h"
#include "runtime/fpu_environment.h"
#include "runtime/run_state.h"

namespace {

// The unit stores reserved bit 6 as 1 whatever was loaded; only the defined fields count.
constexpr std::uint16_t CONTROL_FIELDS = 0x1F3F;

std::uint16_t stored_control_word() {
  std::uint16_t word;
  asm volatile("fnstcw %0" : "=m"(word));
  return word;
}

void load_control_word(std::uint16_t word) { asm volatile("fnclex\n\tfldcw %0" : : "m"(word)); }

// The system's own calls, passed through and noted: which keyboard queries were made and
// whether the settings store was opened.
class NotingOs final : public platform::Os {
 public:
  explicit NotingOs(platform::Os& system) : system_(system) { platform::set_os(this); }
  ~NotingOs() { platform::set_os(nullptr); }

  std::vector<std::int32_t> keyboard_queries;
  int settings_opened = 0;

  platform::OsHandle open_existing(const char* name) override {
    return system_.open_existing(name);
  }
  platform::OsHandle create_or_empty(const char* name) override {
    return system_.create_or_empty(name);
  }
  platform::OsHandle standard_handle(platform::StandardHandle which) override {
    return system_.standard_handle(which);
  }
  platform::FileType file_type(platform::OsHandle handle) override {
    return system_.file_type(handle);
  }
  bool read(platform::OsHandle handle, std::uint8_t* buffer, std::uint32_t want,
            std::uint32_t* got) override {
    return system_.read(handle, buffer, want, got);
  }
  bool write(platform::OsHandle handle, const std::uint8_t* bytes, std::uint32_t count) override {
    return system_.write(handle, bytes, count);
  }
  bool close(platform::OsHandle handle) override { return system_.close(handle); }
  platform::OsError last_error() override { return system_.last_error(); }
  std::int32_t keyboard_type(std::int32_t which) override {
    keyboard_queries.push_back(which);
    return system_.keyboard_type(which);
  }
  bool open_settings_key(const char* key_path) override {
    ++settings_opened;
    return system_.open_settings_key(key_path);
  }
  void query_settings_value(const char* value_name, std::uint32_t* value) override {
    system_.query_settings_value(value_name, value);
  }
  void close_settings_key() override { system_.close_settings_key(); }
  [[noreturn]] void exit_process(std::uint32_t status) override {
    system_.exit_process(status);
    __builtin_unreachable();  // the system's exit does not return
  }

 private:
  platform::Os& system_;
};

TEST(FpuControlOnTheSystem, KeyboardThatIsNoPc98OneLeavesTheSettingsUnread) {
  runtime::reset_run_state();
  const std::uint16_t saved = stored_control_word();
  NotingOs os(platform::os());

  runtime::start_fpu_environment();
  const std::uint16_t loaded = stored_control_word();
  load_control_word(saved);

  EXPECT_NE(platform::os().keyboard_type(0), 7);
  EXPECT_EQ(os.keyboard_queries.front(), 0);
  EXPECT_EQ(os.settings_opened, 0);
  EXPECT_EQ(loaded & CONTROL_FIELDS, 0x1332);
  EXPECT_EQ(runtime::DEFAULT_FPU_CONTROL, 0x1332);
  runtime::reset_run_state();
}

}  // namespace
