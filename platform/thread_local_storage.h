#pragma once
// Storage kept per thread. A program linked without a C library has no thread-local
// storage set up and only one thread, so there it is plain static storage.
#if defined(PLATFORM_SINGLE_THREADED)
#define PLATFORM_THREAD_LOCAL
#else
#define PLATFORM_THREAD_LOCAL thread_local
#endif
