/*
 * Builds the Settings window's bottom strip: a status line and an error line that share one
 * stretching slot, "Undo" and "Apply" buttons each wrapped in a coloured frame, then "Close".
 * Frame colours are handled as BBGGRR integers. PaintFrame turns them into the frame's palette
 * colour and also stores the raw number as a dynamic property, so FrameColor can read back exactly
 * what was painted.
 */
#include "settings/SettingsBottomBar.h"

#include "settings/PageKit.h"
#include "widgets/TvxFont.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {

QColor FromBGR(uint32_t c)
{
    // The low byte is red and the high byte is blue. For example, 0x008000 gives (0, 128, 0) and
    // 0x0000FF gives (255, 0, 0).
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

QLabel *BoldLine(QWidget *parent, const QString &name, const QColor &color)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setFont(TahomaPixelFont(12, true));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    // Labels start hidden, so the bar shows no text until ShowStatus or ShowError is called.
    label->hide();
    return label;
}

} // namespace

TSettingsBottomBar::TSettingsBottomBar(QWidget *parent) : QFrame(parent)
{
    setObjectName("BottomBar");
    setFrameShape(QFrame::StyledPanel);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 6, 10, 6);
    // Both lines sit at the same place; only one is ever shown.
    StatusLabel = BoldLine(this, "StatusLabel", QColor(0, 128, 0));
    ErrorLabel = BoldLine(this, "ErrorLabel", QColor(220, 0, 0));
    layout->addWidget(StatusLabel, 1);
    layout->addWidget(ErrorLabel, 1);
    layout->addStretch();

    // Captures layout by reference. The 3-pixel margin lets the frame's filled background show as
    // a coloured border around the button.
    auto framed = [&](QFrame *&frame, QPushButton *&button, const char *frameName, const char *name,
                      const QString &caption) {
        frame = new QFrame(this);
        frame->setObjectName(frameName);
        // Without auto-fill, the palette's Window colour set by PaintFrame would not be painted.
        frame->setAutoFillBackground(true);
        auto *frameLayout = new QHBoxLayout(frame);
        frameLayout->setContentsMargins(3, 3, 3, 3);
        button = PageKit::Button(frame, name, caption);
        button->setMinimumWidth(80);
        frameLayout->addWidget(button);
        PaintFrame(frame, kNeutralColor);
        layout->addWidget(frame);
    };
    framed(UndoFrame, UndoButton, "UndoFrame", "UndoButton", "Undo");
    framed(ApplyFrame, ApplyButton, "ApplyFrame", "ApplyButton", "Apply");
    CloseButton = PageKit::Button(this, "CloseButton", "Close");
    CloseButton->setMinimumWidth(80);
    layout->addSpacing(12);
    layout->addWidget(CloseButton);
}

void TSettingsBottomBar::ShowStatus(const QString &text)
{
    ErrorLabel->hide();
    StatusLabel->setText(text);
    StatusLabel->show();
}

void TSettingsBottomBar::ShowError(const QString &text)
{
    StatusLabel->hide();
    ErrorLabel->setText(text);
    ErrorLabel->show();
}

void TSettingsBottomBar::HideStatus()
{
    StatusLabel->hide();
}

void TSettingsBottomBar::HideError()
{
    ErrorLabel->hide();
}

void TSettingsBottomBar::ShowPending(bool pending)
{
    // Both frames switch together, so one flag decides the look of the pair.
    PaintFrame(UndoFrame, pending ? kUndoPendingColor : kNeutralColor);
    PaintFrame(ApplyFrame, pending ? kApplyPendingColor : kNeutralColor);
}

void TSettingsBottomBar::PaintFrame(QFrame *frame, uint32_t bbggrr)
{
    QPalette palette = frame->palette();
    palette.setColor(QPalette::Window, FromBGR(bbggrr));
    frame->setPalette(palette);
    // A frame that was never painted has no property, so FrameColor reads 0 for it.
    frame->setProperty("frameColor", bbggrr);
}

uint32_t TSettingsBottomBar::FrameColor(const QFrame *frame)
{
    return frame->property("frameColor").toUInt();
}
