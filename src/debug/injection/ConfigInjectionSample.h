#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace torvane::ConfigInjection::Test {

// "torvane --config-sample": runs the configuration-injection sample headless with the
// server hashes of the sample's own built-in files, prints what each record received and the
// remote-configuration mock, and answers 0, or 1 when the injection failed.
int RunConfigInjectionSample(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace torvane::ConfigInjection::Test
