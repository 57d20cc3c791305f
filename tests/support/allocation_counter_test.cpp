/*
 * Checks that the allocation counter sees each tested allocation function once, ignores releases
 * and counts only for the thread that opened it. Most checks are rows of one table, each holding a
 * function that counts a single call and the number it must return; one parameterised test runs
 * them all. CountThenRelease does the counting for most rows, and Keep stops the compiler from
 * removing the blocks. Separate tests cover spare capacity, nested counters, no open counter and a
 * second thread.
 */
#include "AllocationCounter.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <thread>
#include <vector>

namespace lb::testing {
namespace {

// Makes a block look used so the optimiser cannot drop its allocation.
template <class T>
T* Keep(T* block) {
  // The assembly is empty but takes the pointer as input and clobbers memory, so the compiler must
  // assume the block is used. Without it, a malloc and free pair could be removed and the count
  // would be 0.
  asm volatile("" : : "r"(block) : "memory");
  return block;
}

// An alignment of 64 is above what plain operator new guarantees, so new CacheLine selects the
// overloads that take an alignment.
struct alignas(64) CacheLine {
  char bytes[64];
};

struct CountCase {
  const char* name;
  std::size_t (*countAllocations)();  // counts one call; cleans up outside the counter
  std::size_t expected;
};

// GoogleTest finds this through the argument's namespace and prints the name in failures instead
// of the struct's raw bytes.
void PrintTo(const CountCase& countCase, std::ostream* out) { *out << countCase.name; }

// Counts allocate() alone; its block is released once counting has stopped.
template <class Allocate, class Release>
std::size_t CountThenRelease(Allocate allocate, Release release) {
  // The block takes the type allocate returns, so a delete in release gets an int* and Free gets a
  // void*.
  decltype(allocate()) block = nullptr;
  const std::size_t n = CountAllocations([&] { block = Keep(allocate()); });
  release(block);
  return n;
}

void Free(void* block) { std::free(block); }

const CountCase kCountCases[] = {
    {"malloc", [] { return CountThenRelease([] { return std::malloc(32); }, Free); }, 1},
    {"calloc", [] { return CountThenRelease([] { return std::calloc(4, 8); }, Free); }, 1},
    {"realloc_growing",
     [] {
       // Allocated before counting starts, so only the realloc is counted.
       void* small = Keep(std::malloc(16));
       return CountThenRelease([&] { return std::realloc(small, 64 * 1024); }, Free);
     },
     1},
    {"realloc_of_null", [] { return CountThenRelease([] { return std::realloc(nullptr, 32); }, Free); }, 1},
    {"aligned_alloc", [] { return CountThenRelease([] { return std::aligned_alloc(64, 128); }, Free); }, 1},
    {"posix_memalign",
     [] {
       return CountThenRelease(
           [] {
             // posix_memalign returns a status and passes the block through a pointer, so a
             // failure is turned into null here.
             void* block = nullptr;
             return posix_memalign(&block, 64, 128) == 0 ? block : nullptr;
           },
           Free);
     },
     1},
    {"memalign", [] { return CountThenRelease([] { return memalign(64, 128); }, Free); }, 1},
    {"valloc", [] { return CountThenRelease([] { return valloc(128); }, Free); }, 1},
    {"pvalloc", [] { return CountThenRelease([] { return pvalloc(128); }, Free); }, 1},
    {"reallocarray_inside_the_c_library",
     [] { return CountThenRelease([] { return reallocarray(nullptr, 4, 8); }, Free); }, 1},
    {"strdup_inside_the_c_library", [] { return CountThenRelease([] { return strdup("lane"); }, Free); }, 1},
    {"new", [] { return CountThenRelease([] { return new int(7); }, [](int* v) { delete v; }); }, 1},
    {"new_array", [] { return CountThenRelease([] { return new int[16]; }, [](int* v) { delete[] v; }); }, 1},
    {"new_nothrow", [] { return CountThenRelease([] { return new (std::nothrow) int(7); }, [](int* v) { delete v; }); },
     1},
    {"new_aligned", [] { return CountThenRelease([] { return new CacheLine; }, [](CacheLine* l) { delete l; }); }, 1},
    {"new_aligned_array",
     [] { return CountThenRelease([] { return new CacheLine[4]; }, [](CacheLine* l) { delete[] l; }); }, 1},
    {"new_aligned_nothrow",
     [] { return CountThenRelease([] { return new (std::nothrow) CacheLine; }, [](CacheLine* l) { delete l; }); }, 1},
    {"vector_push_back_beyond_capacity",
     [] {
       std::vector<int> values(4);
       // Size and capacity should both be 4 now, so the fifth element forces exactly one
       // reallocation.
       values.shrink_to_fit();
       return CountAllocations([&] {
         values.push_back(5);
         Keep(values.data());
       });
     },
     1},
    {"free_is_not_an_allocation",
     [] {
       void* block = Keep(std::malloc(32));
       return CountAllocations([&] { std::free(block); });
     },
     0},
    {"delete_is_not_an_allocation",
     [] {
       int* value = Keep(new int(7));
       return CountAllocations([&] { delete value; });
     },
     0},
};

class AllocationCounterCounts : public ::testing::TestWithParam<CountCase> {};

TEST_P(AllocationCounterCounts, EachCallOnce) { EXPECT_EQ(GetParam().countAllocations(), GetParam().expected); }

// The names become parts of test names, so they must be unique and use only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(AllocationCounter, AllocationCounterCounts, ::testing::ValuesIn(kCountCases),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST(AllocationCounter, BlockWithoutAllocationCountsNothing) {
  std::vector<int> values;
  // Room for eight is taken before counting, so two elements fit without allocating.
  values.reserve(8);
  EXPECT_NO_ALLOCATIONS(values.push_back(1); values.push_back(2); Keep(values.data()));
}

TEST(AllocationCounter, NestedCountersEachCountTheirOwnLifetime) {
  const AllocationCounter outer;
  std::free(Keep(std::malloc(8)));
  {
    const AllocationCounter inner;
    std::free(Keep(std::malloc(8)));
    EXPECT_EQ(inner.count(), 1u);
  }
  std::free(Keep(std::malloc(8)));
  // One block before the inner scope, one inside it and one after make 3; the inner counter saw
  // only its own.
  EXPECT_EQ(outer.count(), 3u);
}

TEST(AllocationCounter, NothingIsCountedWhileNoCounterIsOpen) {
  // The thread's tally is not set back when a counter closes, so the test compares with its
  // present value, not with 0.
  const std::size_t before = detail::AllocationsCountedOnThisThread();
  std::free(Keep(std::malloc(8)));
  delete Keep(new int(7));
  EXPECT_EQ(detail::AllocationsCountedOnThisThread(), before);
}

TEST(AllocationCounter, AllocationsOnOtherThreadsAreNotCounted) {
  std::atomic<int> stage{0};  // 0: wait, 1: allocate, 2: done
  // The thread starts before the counter opens, because creating a std::thread allocates on this
  // thread. The stages then hold the worker's malloc back until the counter is open.
  std::thread worker([&] {
    stage.wait(0);
    std::free(Keep(std::malloc(8)));
    stage = 2;
    stage.notify_one();
  });
  std::size_t counted = 0;
  {
    const AllocationCounter counter;
    stage = 1;
    stage.notify_one();
    // Blocks while the stage is 1, so the count is read only after the worker has allocated and
    // stored 2.
    stage.wait(1);
    counted = counter.count();
  }
  worker.join();
  EXPECT_EQ(counted, 0u);
}

}  // namespace
}  // namespace lb::testing
