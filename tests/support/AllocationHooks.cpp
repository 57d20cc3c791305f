// Where allocations are seen. Plain builds replace the malloc family in the executable and forward
// to the C library's allocator. operator new is left to the C++ runtime: it allocates through
// malloc and aligned_alloc, so each new counts once. Sanitizer builds keep the sanitizer's
// allocator, which must see every call itself, and count through its allocation hook instead.
#include <cerrno>
#include <cstddef>

#include "AllocationCounter.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define LB_SANITIZER_OWNS_MALLOC 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define LB_SANITIZER_OWNS_MALLOC 1
#endif
#endif

namespace lb::testing {
namespace {

struct ThreadTally {
  std::size_t allocations;
  std::size_t openCounters;
};

// Initial-exec TLS is reached without allocating, so malloc itself may read it.
[[gnu::tls_model("initial-exec")]] constinit thread_local ThreadTally tally{0, 0};

inline void NoteAllocation() noexcept {
  if (tally.openCounters != 0) [[unlikely]]
    ++tally.allocations;
}

}  // namespace

namespace detail {
void OpenCounter() noexcept { ++tally.openCounters; }
void CloseCounter() noexcept { --tally.openCounters; }
std::size_t AllocationsCountedOnThisThread() noexcept { return tally.allocations; }
}  // namespace detail

}  // namespace lb::testing

#ifdef LB_SANITIZER_OWNS_MALLOC

extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*, std::size_t),
                                                         void (*freeHook)(const volatile void*));

namespace {

void CountSanitizerAllocation(const volatile void*, std::size_t) { lb::testing::NoteAllocation(); }
void IgnoreSanitizerRelease(const volatile void*) {}

[[gnu::constructor]] void InstallSanitizerHooks() {
  __sanitizer_install_malloc_and_free_hooks(CountSanitizerAllocation, IgnoreSanitizerRelease);
}

}  // namespace

#else

// glibc's allocator under its exported names; free needs no wrapper, releases are not counted.
extern "C" {
void* __libc_malloc(std::size_t size) noexcept;
void* __libc_calloc(std::size_t count, std::size_t size) noexcept;
void* __libc_realloc(void* block, std::size_t size) noexcept;
void* __libc_memalign(std::size_t alignment, std::size_t size) noexcept;
void* __libc_valloc(std::size_t size) noexcept;
void* __libc_pvalloc(std::size_t size) noexcept;
}

using lb::testing::NoteAllocation;

extern "C" {

void* malloc(std::size_t size) noexcept {
  NoteAllocation();
  return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size) noexcept {
  NoteAllocation();
  return __libc_calloc(count, size);
}

void* realloc(void* block, std::size_t size) noexcept {
  if (block == nullptr || size != 0) NoteAllocation();  // realloc(block, 0) only frees
  return __libc_realloc(block, size);
}

void* memalign(std::size_t alignment, std::size_t size) noexcept {
  NoteAllocation();
  return __libc_memalign(alignment, size);
}

// glibc before 2.38 treats aligned_alloc as memalign.
void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept {
  NoteAllocation();
  return __libc_memalign(alignment, size);
}

int posix_memalign(void** result, std::size_t alignment, std::size_t size) noexcept {
  const bool powerOfTwo = alignment != 0 && (alignment & (alignment - 1)) == 0;
  if (!powerOfTwo || alignment % sizeof(void*) != 0) return EINVAL;
  NoteAllocation();
  void* block = __libc_memalign(alignment, size);
  if (block == nullptr) return ENOMEM;
  *result = block;
  return 0;
}

void* valloc(std::size_t size) noexcept {
  NoteAllocation();
  return __libc_valloc(size);
}

void* pvalloc(std::size_t size) noexcept {
  NoteAllocation();
  return __libc_pvalloc(size);
}

}  // extern "C"

#endif
