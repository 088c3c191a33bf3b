#include "widgets/ApplicationHints.h"

#include <QApplication>
#include <QHelpEvent>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QToolTip>
#include <QWidget>

namespace {

// The application's own style with the hint pause changed; the pause before a hint
// shows is asked of the application style.
class THintPauseStyle : public QProxyStyle {
public:
    THintPauseStyle(QStyle *Base, int HintPause) : QProxyStyle(Base), FHintPause(HintPause) {}

    int styleHint(StyleHint Hint, const QStyleOption *Option, const QWidget *Widget,
                  QStyleHintReturn *Return) const override
    {
        if (Hint == SH_ToolTip_WakeUpDelay)
            return FHintPause;
        return QProxyStyle::styleHint(Hint, Option, Widget, Return);
    }

private:
    int FHintPause;
};

} // namespace

TApplicationHints::TApplicationHints(int HintPause, int HintHidePause, QObject *parent)
    : QObject(parent), FHintPause(HintPause), FHintHidePause(HintHidePause)
{
    QStyle *base = QStyleFactory::create(QApplication::style()->name());
    QApplication::setStyle(new THintPauseStyle(base, HintPause));
    qApp->installEventFilter(this);
}

TApplicationHints::~TApplicationHints()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

bool TApplicationHints::eventFilter(QObject *watched, QEvent *event)
{
    // A plain hint stays for the hide pause instead of Qt's length-dependent time.
    if (event->type() == QEvent::ToolTip && watched->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(watched);
        if (!widget->toolTip().isEmpty()) {
            const auto *help = static_cast<QHelpEvent *>(event);
            QToolTip::showText(help->globalPos(), widget->toolTip(), widget, QRect(), FHintHidePause);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
