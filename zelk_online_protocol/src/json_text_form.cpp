/*
 * Gives the text of a JSON value: a string without quotes, a double through its own layout, and
 * other kinds through Boost's serializer. The layout takes the shortest round-trip digits from
 * to_chars in scientific form, separates them from the exponent and places the decimal point anew.
 */
#include "json_text_form.h"

#include "json_reading.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace zelk::protocol {

// Fractions do not occur in the states that are digested; writing them as the
// server prints them keeps 5 and 5.0 apart.
std::string detail::fractionText(double number) {
  if (!std::isfinite(number)) detail::throwTypeError("", "a number with a JSON form");
  // Negative zero compares equal to 0, so only signbit can tell the two apart.
  if (number == 0) return std::signbit(number) ? "-0.0" : "0.0";
  char buffer[64];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, number, std::chars_format::scientific);
  (void)error;
  const std::string_view scientific(buffer, static_cast<std::size_t>(end - buffer));
  const auto exponentAt = scientific.find('e');
  std::string digits;
  std::size_t start = 0;
  const bool negative = scientific.front() == '-';
  if (negative) start = 1;
  for (std::size_t i = start; i < exponentAt; ++i) {
    if (scientific[i] != '.') digits += scientific[i];
  }
  int exponent = 0;
  // from_chars does not accept a leading plus, so it is stepped over; a minus is left for it to
  // read.
  std::from_chars(scientific.data() + exponentAt + (scientific[exponentAt + 1] == '+' ? 2 : 1),
                  scientific.data() + scientific.size(), exponent);
  const int k = static_cast<int>(digits.size());
  // n is the number of digits before the decimal point: 123.45 arrives as 1.2345e+02, so k is 5
  // and n is 3. With 1200, k is 2 and n is 4, which pads two zeros and gives 1200.0; 0.00012 has n
  // at -3 and gets three zeros after the point.
  const int n = exponent + 1;

  std::string text = negative ? "-" : "";
  if (k <= n && n <= 21) {
    text += digits;
    text.append(static_cast<std::size_t>(n - k), '0');
    text += ".0";
  } else if (0 < n && n <= 21) {
    text += digits.substr(0, static_cast<std::size_t>(n));
    text += '.';
    text += digits.substr(static_cast<std::size_t>(n));
  } else if (-6 < n && n <= 0) {
    text += "0.";
    text.append(static_cast<std::size_t>(-n), '0');
    text += digits;
  } else {
    // One digit stands before the point, and the point is left out when no more follow: 1e+21, but
    // 1.5e-7.
    text += digits.front();
    if (k > 1) {
      text += '.';
      text += digits.substr(1);
    }
    text += 'e';
    text += n - 1 < 0 ? '-' : '+';
    text += std::to_string(std::abs(n - 1));
  }
  return text;
}

std::string detail::textForm(const boost::json::value& value) {
  switch (value.kind()) {
    case boost::json::kind::string:
      return std::string(value.get_string());
    case boost::json::kind::double_:
      return fractionText(value.get_double());
    default:
      // Doubles nested in an array or object are written by Boost here and do not pass through
      // fractionText.
      return boost::json::serialize(value);
  }
}

}  // namespace zelk::protocol
