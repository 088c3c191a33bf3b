#pragma once
// Timing of the application's plain hover hints (widgets' toolTip texts): how long the
// pointer rests before a hint shows, and how long the hint stays. Rich tips of a
// TToolTipManager keep their own pauses.

#include <QObject>

class TApplicationHints : public QObject {
    Q_OBJECT
public:
    // Takes effect for the whole application at once; needs a QApplication.
    TApplicationHints(int HintPause, int HintHidePause, QObject *parent = nullptr);
    ~TApplicationHints() override;

    int HintPause() const { return FHintPause; }
    int HintHidePause() const { return FHintHidePause; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int FHintPause;
    int FHintHidePause;
};
