/*
 * Keeps the two cursor positions as whole sample numbers: Move and Scroll round every value they
 * store, and Move ignores cursor numbers other than 0 and 1.
 */
#include "scope/ScopeCursors.h"

#include <cmath>

void TScopeCursors::PlaceDefault(double From, double To)
{
    Move(0, From + (To - From) / 3);
    Move(1, From + (To - From) * 2 / 3);
}

void TScopeCursors::Move(int Cursor, double X)
{
    if (Cursor >= 0 && Cursor < Count)
        FX[size_t(Cursor)] = std::round(X);
}

int TScopeCursors::Nearer(double X) const
{
    // The strict < makes a tie return index 0, the cursor shown as C1.
    return std::fabs(X - FX[1]) < std::fabs(X - FX[0]) ? 1 : 0;
}

void TScopeCursors::Scroll(double By)
{
    for (double &x : FX)
        x = std::round(x + By);
}

bool TScopeCursors::Within(double From, double To) const
{
    for (double x : FX)
        if (x < From || x > To)
            return false;
    return true;
}
