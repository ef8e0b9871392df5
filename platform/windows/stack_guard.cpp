// The stack of a thread is one reserved region whose pages the system commits from its
// top down, behind a guard page. A touch of the guard page takes the guard off; while
// there is room, the page below becomes the guard, and the stack has grown by a page. Once
// the next guard page would leave less than the thread's guaranteed room above the
// region's last page, the system raises the stack overflow instead, with the room
// committed and no guard page left. The guard page is put back here, which the system
// itself never does: the lowest committed page below the caller, but never below the
// room that the overflow needs, so that the next overflow comes where the first came.
// Wine commits the whole stack of the main thread at the start, so that there the
// position comes from the room alone.
#include "platform/windows/stack_guard.h"

#include <cstdint>

namespace platform {

namespace {

constexpr std::uintptr_t PAGE = 4096;

// The bytes that the system keeps for the handling of an overflow: the thread's guarantee,
// or one page where none was asked for.
std::uintptr_t overflow_room() {
  ULONG guarantee = 0;  // 0 asks for the current guarantee and changes nothing
  if (!SetThreadStackGuarantee(&guarantee) || guarantee < PAGE) return PAGE;
  return (guarantee + PAGE - 1) & ~(PAGE - 1);
}

}  // namespace

void restore_stack_guard() {
  // Asked by its address, which the compiler does not take for a read of the answer
  // before it is written.
  const char on_the_stack = 0;
  MEMORY_BASIC_INFORMATION stack;
  if (VirtualQuery(&on_the_stack, &stack, sizeof stack) == 0) return;
  char* const region = static_cast<char*>(stack.AllocationBase);
  char* const caller_page = static_cast<char*>(stack.BaseAddress);

  // The stack's regions from its end up to the caller's: a guard page still there, or the
  // lowest committed page.
  char* lowest_committed = nullptr;
  for (char* at = region; at < caller_page;) {
    MEMORY_BASIC_INFORMATION part;
    if (VirtualQuery(at, &part, sizeof part) == 0 || part.AllocationBase != region) return;
    if (part.State == MEM_COMMIT) {
      if ((part.Protect & PAGE_GUARD) != 0) return;
      if (lowest_committed == nullptr) lowest_committed = at;
    }
    at = static_cast<char*>(part.BaseAddress) + part.RegionSize;
  }
  if (lowest_committed == nullptr) lowest_committed = caller_page;

  // The region's last page is never the stack's; above it the room, then the guard page.
  char* guard = region + PAGE + overflow_room();
  if (guard < lowest_committed) guard = lowest_committed;
  if (guard + PAGE > caller_page) return;  // no room for another overflow below the caller
  MEMORY_BASIC_INFORMATION page;
  if (VirtualQuery(guard, &page, sizeof page) == 0) return;
  DWORD old_protection;
  if (page.State == MEM_COMMIT) {
    VirtualProtect(guard, PAGE, PAGE_READWRITE | PAGE_GUARD, &old_protection);
  } else {
    VirtualAlloc(guard, PAGE, MEM_COMMIT, PAGE_READWRITE | PAGE_GUARD);
  }
}

}  // namespace platform
