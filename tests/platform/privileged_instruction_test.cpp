#include "platform/linux/privileged_instruction.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace {

// Instruction bytes, padded with int3 so that a decoder that reads too far sees no opcode.
struct InstructionCase {
  const char* name;
  std::array<std::uint8_t, 16> bytes;
  bool privileged;
};

constexpr std::uint8_t PAD = 0xCC;
// 40-4F are REX prefixes in 64-bit code, INC and DEC in 32-bit code.
constexpr bool REX_PREFIXES = sizeof(void*) == 8;

constexpr InstructionCase INSTRUCTION_CASES[] = {
    {"hlt", {0xF4, PAD}, true},
    {"cli", {0xFA, PAD}, true},
    {"sti", {0xFB, PAD}, true},
    {"in al, dx", {0xEC, PAD}, true},
    {"out 0x80, al", {0xE6, 0x80, PAD}, true},
    {"rep outsb", {0xF3, 0x6E, PAD}, true},
    {"wrmsr", {0x0F, 0x30, PAD}, true},
    {"mov cr0, rax", {0x0F, 0x22, 0xC0, PAD}, true},
    {"mov r8, cr3; in 32-bit code inc ecx", {0x41, 0x0F, 0x20, 0xD8, PAD}, REX_PREFIXES},
    {"hlt behind REX.W; in 32-bit code dec eax", {0x48, 0xF4, PAD}, REX_PREFIXES},
    {"lgdt [rax]", {0x0F, 0x01, 0x10, PAD}, true},
    {"invlpg [rax]", {0x0F, 0x01, 0x38, PAD}, true},
    {"swapgs", {0x0F, 0x01, 0xF8, PAD}, true},
    {"smsw eax", {0x0F, 0x01, 0xE0, PAD}, true},
    {"ltr ax", {0x0F, 0x00, 0xD8, PAD}, true},
    {"hlt behind segment and size prefixes", {0x64, 0x66, 0xF4, PAD}, true},

    {"mov dword [rax], 1", {0xC7, 0x00, 0x01, 0x00, 0x00, 0x00, PAD}, false},
    {"mov eax, [rax] with fs", {0x64, 0x8B, 0x00, PAD}, false},
    {"ud2", {0x0F, 0x0B, PAD}, false},
    {"syscall", {0x0F, 0x05, PAD}, false},
    {"cpuid", {0x0F, 0xA2, PAD}, false},
    {"xgetbv", {0x0F, 0x01, 0xD0, PAD}, false},
    {"verr ax", {0x0F, 0x00, 0xE0, PAD}, false},
    {"int 0x41", {0xCD, 0x41, PAD}, false},
    // Fifteen prefixes leave no room for an opcode: too long, whatever follows.
    {"over-long",
     {0x66, 0x66, 0x66, 0x66, 0x66, 0x66, 0x66, 0x66, 0x66, 0x66, 0x66, 0x66, 0x66, 0x66, 0x66,
      0xF4},
     false},
};

TEST(PrivilegedInstruction, RecognisesWhatUserModeMayNotRun) {
  for (const InstructionCase& c : INSTRUCTION_CASES) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(platform::is_privileged_instruction(c.bytes.data()), c.privileged);
  }
}

}  // namespace
