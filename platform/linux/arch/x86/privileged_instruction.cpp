// The decoding of x86 instructions, in 64-bit code and in 32-bit code alike.
#include "platform/linux/privileged_instruction.h"

namespace platform {

namespace {

constexpr int MAX_INSTRUCTION_LENGTH = 15;
constexpr std::uint8_t TWO_BYTE_ESCAPE = 0x0F;

// Operand size, address size, lock, repeat and segment prefixes, then REX. 32-bit code
// has no REX prefix: the same bytes are one-byte increments and decrements there.
constexpr std::uint8_t LEGACY_PREFIXES[] = {0x66, 0x67, 0xF0, 0xF2, 0xF3, 0x2E,
                                            0x36, 0x3E, 0x26, 0x64, 0x65};
#if defined(__x86_64__)
constexpr bool HAS_REX_PREFIX = true;
#else
constexpr bool HAS_REX_PREFIX = false;
#endif
constexpr std::uint8_t REX_FIRST = 0x40;
constexpr std::uint8_t REX_LAST = 0x4F;

// INS, OUTS, IN, OUT, HLT, CLI, STI.
constexpr std::uint8_t ONE_BYTE_PRIVILEGED[] = {0x6C, 0x6D, 0x6E, 0x6F, 0xE4, 0xE5, 0xE6, 0xE7,
                                                0xEC, 0xED, 0xEE, 0xEF, 0xF4, 0xFA, 0xFB};
// After 0F: CLTS, SYSRET, INVD, WBINVD, MOV to and from control and debug registers,
// WRMSR, RDTSC, RDMSR, RDPMC, SYSEXIT.
constexpr std::uint8_t TWO_BYTE_PRIVILEGED[] = {0x06, 0x07, 0x08, 0x09, 0x20, 0x21, 0x22,
                                                0x23, 0x30, 0x31, 0x32, 0x33, 0x35};

// 0F 00 and 0F 01 choose the instruction by the reg field of their ModRM byte.
constexpr std::uint8_t GROUP_6 = 0x00;  // SLDT, STR, LLDT, LTR; VERR and VERW are not privileged
constexpr std::uint8_t GROUP_7 = 0x01;
// Group 7 with a memory operand: SGDT, SIDT, LGDT, LIDT, SMSW, LMSW, INVLPG; not reg 5.
constexpr std::uint8_t GROUP_7_MEMORY_REGS = 0b1101'1111;
// Group 7 with a register operand: SMSW and LMSW, and by the whole byte SWAPGS and RDTSCP.
constexpr std::uint8_t GROUP_7_REGISTER_REGS = 0b0101'0000;
constexpr std::uint8_t SWAPGS_MODRM = 0xF8;
constexpr std::uint8_t RDTSCP_MODRM = 0xF9;

template <std::size_t N>
bool contains(const std::uint8_t (&table)[N], std::uint8_t byte) {
  for (const std::uint8_t entry : table) {
    if (entry == byte) return true;
  }
  return false;
}

bool is_prefix(std::uint8_t byte) {
  const bool rex = HAS_REX_PREFIX && byte >= REX_FIRST && byte <= REX_LAST;
  return rex || contains(LEGACY_PREFIXES, byte);
}

bool is_privileged_group_7(std::uint8_t modrm) {
  const int reg = (modrm >> 3) & 7;
  const bool register_operand = (modrm >> 6) == 3;
  if (!register_operand) return (GROUP_7_MEMORY_REGS >> reg) & 1;
  return ((GROUP_7_REGISTER_REGS >> reg) & 1) || modrm == SWAPGS_MODRM || modrm == RDTSCP_MODRM;
}

}  // namespace

bool is_privileged_instruction(const std::uint8_t* code) {
  int length = 0;
  while (length < MAX_INSTRUCTION_LENGTH - 1 && is_prefix(code[length])) ++length;
  const std::uint8_t opcode = code[length];
  if (opcode != TWO_BYTE_ESCAPE) return contains(ONE_BYTE_PRIVILEGED, opcode);

  // An instruction longer than the limit faults for its length, whatever it is: no byte
  // past the limit is read.
  const int left = MAX_INSTRUCTION_LENGTH - length;
  if (left < 2) return false;
  const std::uint8_t second = code[length + 1];
  if (second != GROUP_6 && second != GROUP_7) return contains(TWO_BYTE_PRIVILEGED, second);
  if (left < 3) return false;
  const std::uint8_t modrm = code[length + 2];
  if (second == GROUP_6) return ((modrm >> 3) & 7) <= 3;
  return is_privileged_group_7(modrm);
}

}  // namespace platform
