#pragma once
// The small window of a recorded session playing back: speed (recorded pace, four times,
// as fast as possible), pause and resume, a position slider, where the playback is and
// why it stopped. It only shows and forwards; the player does the work.

#include <QWidget>

#include <functional>

class QComboBox;
class QLabel;
class QPushButton;
class QSlider;
class QTimer;

namespace Session {
class Player;
}

class TSessionPlaybackBar : public QWidget {
    Q_OBJECT
public:
    explicit TSessionPlaybackBar(QWidget *parent = nullptr);

    // The player shown (nullptr: none; the window then hides).
    void SetPlayer(Session::Player *Player);
    // A line under the controls: the end of the playback or where a damaged file stops.
    void SetNote(const QString &Text, bool IsError);
    void Refresh();

    // "Close Session".
    std::function<void()> OnClose;

    QComboBox *SpeedCombo = nullptr;
    QPushButton *PauseButton = nullptr;
    QSlider *PositionSlider = nullptr;
    QLabel *PositionLabel = nullptr;
    QLabel *NoteLabel = nullptr;
    QPushButton *CloseButton = nullptr;

private:
    Session::Player *FPlayer = nullptr;
    QTimer *FTimer = nullptr;
};
