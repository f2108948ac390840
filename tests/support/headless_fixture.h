// Brings the framework up on a headless screen for one test.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "framework/backends/headless/backend.h"
#include "framework/program/framework.h"

namespace testing_support {

class HeadlessFixture {
 public:
  explicit HeadlessFixture(int width = 1920, int height = 1080, double scale = 1.0)
      : backend_(width, height, scale), framework_(backend_) {}

  gui::backends::headless::HeadlessBackend& backend() { return backend_; }

 private:
  gui::backends::headless::HeadlessBackend backend_;
  gui::Framework framework_;
};

}  // namespace testing_support
