#pragma once
// The Settings window's bottom bar: one status or error line, "Undo" and "Apply" in
// frames whose colour shows whether changes are pending, and "Close".

#include <QFrame>

#include <cstdint>

class QLabel;
class QPushButton;

class TSettingsBottomBar : public QFrame {
    Q_OBJECT
public:
    static constexpr uint32_t kNeutralColor = 13553358;  // 0xCECECE, BBGGRR
    static constexpr uint32_t kUndoPendingColor = 0x0000FF;   // red
    static constexpr uint32_t kApplyPendingColor = 0x008000;  // green

    explicit TSettingsBottomBar(QWidget *parent = nullptr);

    // The bold green status line or the bold red error line; showing one hides the other.
    void ShowStatus(const QString &text);
    void ShowError(const QString &text);
    void HideStatus();
    void HideError();
    // Frames red (Undo) and green (Apply) while changes are pending, else neutral.
    void ShowPending(bool pending);
    // A frame's colour as BBGGRR.
    static uint32_t FrameColor(const QFrame *frame);

    QLabel *StatusLabel;
    QLabel *ErrorLabel;
    QFrame *UndoFrame;
    QFrame *ApplyFrame;
    QPushButton *UndoButton;
    QPushButton *ApplyButton;
    QPushButton *CloseButton;

private:
    static void PaintFrame(QFrame *frame, uint32_t bbggrr);
};
