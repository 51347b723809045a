#pragma once
namespace util {
// Registers the utility framework's scene components for scene files and templates.
void RegisterUtilTypes();
}  // namespace util
