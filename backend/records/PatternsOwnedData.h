/*
 * Wraps a list of 32-bit pattern numbers in a record with one named field, described below for
 * conversion to and from JSON.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "storage/binaryjson/TypeDescription.h"

namespace Game {

// The user data "patterns_owned": {"PatternsOwned":[12,40]}.
struct PatternsOwnedData {
    std::vector<std::int32_t> PatternsOwned;
};

inline void DescribeFields(MetaEngine::StorageData::FieldList<PatternsOwnedData>& fields) {
    fields.Field("PatternsOwned", &PatternsOwnedData::PatternsOwned);
}

}  // namespace Game
