#pragma once
// A description in a failed check: its code and its text, readable.
#include "service/SvcDescription.h"

#include <gtest/gtest.h>

#include <ostream>

namespace varnicle {

inline void PrintTo(const SvcDescription& description, std::ostream* out) {
    *out << "{" << description.ResultCode << ", " << testing::PrintToString(description.Text) << "}";
}

}  // namespace varnicle
