// The start of triangle_area.exe, linked without a C run-time: the processor's entry point
// (arch/<processor>/entry.cpp) gives the fault handler its frame and calls run_program,
// and the program's own main is all that runs. The image imports nothing but the system's
// own libraries.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdint>

int main(int argc, char** argv);

namespace {

using Constructor = void (*)();

bool constructors_ran = false;

}  // namespace

extern "C" {

// Laid out by the linker: a count or -1, the static constructors, then a null entry.
extern const Constructor __CTOR_LIST__[];

// The compiler calls this at the top of main on this system, for the static constructors
// that the start-up of a C run-time would otherwise have run. They run once, the last
// listed first, as that start-up runs them.
void __main() {
  if (constructors_ran) return;
  constructors_ran = true;
  auto count = reinterpret_cast<std::uintptr_t>(__CTOR_LIST__[0]);
  if (count == static_cast<std::uintptr_t>(-1)) {
    for (count = 0; __CTOR_LIST__[count + 1] != nullptr; ++count) {
    }
  }
  for (; count > 0; --count) __CTOR_LIST__[count]();
}

// Called by the entry point once the fault handler has its frame. main takes no
// arguments from here: the program splits its own command line where it reads one.
[[noreturn]] void run_program() {
  __main();
  ExitProcess(static_cast<UINT>(main(0, nullptr)));
}

// A pure virtual function called through a half-built object: a fault of the program.
[[noreturn]] void __cxa_pure_virtual() { ExitProcess(255); }

}  // extern "C"
