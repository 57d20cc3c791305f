#pragma once

#include <memory>

// The simulation's records stay private to it; a component keeps its record through this while
// it is switched off.
namespace lb::detail {

struct ColliderRecord;
struct BodyRecord;

struct SpareRecordDeleter {
  void operator()(ColliderRecord* record) const noexcept;
  void operator()(BodyRecord* record) const noexcept;
};

template <class Record>
using SpareRecord = std::unique_ptr<Record, SpareRecordDeleter>;

}  // namespace lb::detail
