#pragma once
// The formatted identifiers of the analytics vocabulary.
#include <string>

namespace shell::analytics_format {

std::string D3(long long value);                               // 7 -> "007", 1234 -> "1234"
std::string Day(int day);                                      // "Day{0:00}": 1 -> "Day01"
std::string ThemeStep(int theme, int step);                    // "Theme{0:00}-Step{1:00}": 2, 5 -> "Theme02-Step05"
std::string Joined(const std::string& prefix, long long number);  // "{0}_{1}": "level", 3 -> "level_3"
std::string Design(const std::string& category, const std::string& subCategory, const std::string& outcome);  // "{0}:{1}:{2}"
// The day funnel's sub-category: "Day{0}" of day, then ":Step{0}_{1}" of step and name when step is not 0.
std::string TutorialDay(int day, int step, const std::string& stepName);
std::string Shade(int order);                                  // "Shade_{0}"
std::string AdImpressionMilestone(int count);                  // "AdImpression_{0}"

}  // namespace shell::analytics_format
