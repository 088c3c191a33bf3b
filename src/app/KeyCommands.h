#pragma once
// The program-wide keyboard commands. It watches every key event of the application
// (as an application event filter; it never swallows one) and raises: Escape, F1, F2 and
// F3 on release, and BothShift on a key press while the left and the right Shift key are
// both held down. Auto-repeated presses are ignored, so holding the keys toggles once.

#include <QObject>
#include <functional>

class QKeyEvent;

class TKeyCommands : public QObject {
    Q_OBJECT
public:
    explicit TKeyCommands(QObject *parent = nullptr);

    // Feeds one key event (the filter calls it; tests may call it directly).
    void HandleKey(const QKeyEvent &event);

    bool LeftShiftDown() const { return FLeftShift; }
    bool RightShiftDown() const { return FRightShift; }

    std::function<void()> OnEscape;
    std::function<void()> OnF1;
    std::function<void()> OnF2;
    std::function<void()> OnF3;
    std::function<void()> OnBothShift;

    // Native key identities of the two Shift keys (X11/Wayland key symbols, Windows scan codes).
    static constexpr quint32 KeySymShiftL = 0xFFE1;
    static constexpr quint32 KeySymShiftR = 0xFFE2;
    static constexpr quint32 ScanShiftL = 0x2A;
    static constexpr quint32 ScanShiftR = 0x36;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Side { None, Left, Right };
    static Side ShiftSide(const QKeyEvent &event);

    bool FLeftShift = false;
    bool FRightShift = false;
};
