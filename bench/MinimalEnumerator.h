#pragma once
// The floor a reload is measured against: what any program must ask the
// manager to show the table, and nothing more.
#include <cstddef>

namespace varnicle::bench {

// One manager handle, one enumeration into an ample buffer, one open and
// one configuration query per service. Returns the services read.
size_t MinimalEnumeration();

}  // namespace varnicle::bench
