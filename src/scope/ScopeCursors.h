#pragma once
// The scope's two vertical cursors, at whole sample numbers. They stay on their samples
// when the user zooms or pans; when the chart scrolls on with the stream they move with
// it, so they keep their place on the screen and read the newest samples.

#include <array>
#include <cstddef>

class TScopeCursors {
public:
    static constexpr int Count = 2;

    bool On = false;

    double X(int Cursor) const { return FX[std::size_t(Cursor)]; }
    // Sample number X2 - X1.
    double Delta() const { return FX[1] - FX[0]; }

    // Cursor 1 at a third and cursor 2 at two thirds of the range From .. To.
    void PlaceDefault(double From, double To);
    // Puts a cursor (0 or 1) on the whole sample nearest to X.
    void Move(int Cursor, double X);
    // The cursor nearer to X (cursor 1 when both are as near).
    int Nearer(double X) const;
    // The chart scrolled on by By samples.
    void Scroll(double By);
    // Both cursors lie in From .. To.
    bool Within(double From, double To) const;

private:
    std::array<double, Count> FX{};
};
