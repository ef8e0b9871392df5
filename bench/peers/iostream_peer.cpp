// The same job written plainly with iostreams: a baseline for whole-run cost.
#include <cmath>
#include <fstream>
#include <iomanip>

int main() {
  std::ifstream in("input.txt");
  if (!in) return 2;
  // When the input runs out early, the remaining values stay 0.
  int v[6] = {};
  for (int& value : v) {
    if (!(in >> value)) break;
  }
  in.close();

  const long d1 = v[1] - v[0], d2 = v[3] - v[2], d3 = v[5] - v[4];
  const double a = std::sqrt(static_cast<long double>(d1 * d1 + d2 * d2));
  const double b = std::sqrt(static_cast<long double>(d1 * d1 + d3 * d3));
  const double c = std::sqrt(static_cast<long double>(d3 * d3 + d2 * d2));
  // For v = 0 3 0 4 0 0 the sides are 5, 3 and 4, s is 6 and the area is sqrt(1 * 6 * 3 * 2) = 6.
  const double s = (static_cast<long double>(a) + b + c) / 2;
  const double area = std::sqrt((static_cast<long double>(s) - a) * s *
                                (static_cast<long double>(s) - b) *
                                (static_cast<long double>(s) - c));

  std::ofstream out("output.txt", std::ios::binary);
  if (!out) return 5;
  out << std::fixed << std::setprecision(2) << std::setw(8) << area << "\r\n";
  out.close();
  // Tested after close, whose flush may be where a failed write first shows.
  return out ? 0 : 29;
}
