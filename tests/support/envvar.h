// An environment variable set or cleared for the life of the object.
#pragma once
#include <optional>
#include <string>

namespace testsupport {

class EnvVar {
 public:
  // nullopt clears the variable.
  EnvVar(const char* name, std::optional<std::string> value);
  ~EnvVar();
  EnvVar(const EnvVar&) = delete;
  EnvVar& operator=(const EnvVar&) = delete;

  void Set(std::optional<std::string> value);

 private:
  const char* name_;
  std::optional<std::string> old_;
};

}  // namespace testsupport
