// The skin, made before a test program's first test and deleted after its last, for programs
// whose windows paint with it:
//   const auto* const kSkin = ::testing::AddGlobalTestEnvironment(new vqtest::SkinEnvironment);
#pragma once

#include <gtest/gtest.h>

#include "ui/SkinResources.h"

namespace vqtest {

class SkinEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { CreateSkinResources(); }
  void TearDown() override { DeleteSkinResources(); }
};

}  // namespace vqtest
