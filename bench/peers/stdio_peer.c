/* The same job written plainly with stdio: a baseline for whole-run cost. */
#include <math.h>
#include <stdio.h>

int main(void) {
  FILE* in = fopen("input.txt", "r");
  if (in == NULL) return 2;
  int v[6] = {0, 0, 0, 0, 0, 0};
  /* fscanf returns 0 at a non-number and EOF at the end; either stops the loop. */
  for (int i = 0; i < 6; ++i) {
    if (fscanf(in, "%d", &v[i]) != 1) break;
  }
  fclose(in);

  long d1 = v[1] - v[0], d2 = v[3] - v[2], d3 = v[5] - v[4];
  /* The root is taken in long double, then rounded to double before s uses it. */
  double a = sqrtl((long double)(d1 * d1 + d2 * d2));
  double b = sqrtl((long double)(d1 * d1 + d3 * d3));
  double c = sqrtl((long double)(d3 * d3 + d2 * d2));
  double s = ((long double)a + b + c) / 2;
  double area = sqrtl(((long double)s - a) * s * ((long double)s - b) * ((long double)s - c));

  FILE* out = fopen("output.txt", "wb");
  if (out == NULL) return 5;
  fprintf(out, "%8.2f\r\n", area);
  /* The buffered line may reach the file only in fclose, so its result matters. */
  return fclose(out) == 0 ? 0 : 29;
}
