/*
 * Overrides one environment variable and restores its former state on destruction.
 */
#include "support/envvar.h"

#include <stdlib.h>

#include <utility>

namespace testsupport {

EnvVar::EnvVar(const char* name, std::optional<std::string> value) : name_(name) {
  // Copied before Set, since setenv may invalidate getenv's pointer.
  if (const char* old = getenv(name)) old_ = old;
  Set(std::move(value));
}

EnvVar::~EnvVar() { Set(old_); }

void EnvVar::Set(std::optional<std::string> value) {
  if (value)
    setenv(name_, value->c_str(), 1);
  else
    unsetenv(name_);
}

}  // namespace testsupport
