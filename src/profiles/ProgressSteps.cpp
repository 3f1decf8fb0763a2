/*
 * Integer-only rounding of width over rows, halves to even: 10 / 4 gives 2, 14 / 4 gives 4.
 */
#include "profiles/ProgressSteps.h"

namespace varnicle {

int BarStep(int rows, int fullWidth) {
    if (!(rows - 1 < fullWidth && rows - 1 > 0)) return 0;
    const int quotient = fullWidth / rows;
    const int twiceRemainder = 2 * (fullWidth % rows);
    if (twiceRemainder > rows || (twiceRemainder == rows && quotient % 2 == 1)) return quotient + 1;
    return quotient;
}

}  // namespace varnicle
