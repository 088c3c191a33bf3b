/*
 * Builds a tool window that drives a Session::Player through a speed choice, a pause/resume
 * button, a position slider, a clock label and a note line. Each control forwards to the player
 * only while one is set through SetPlayer. With none set, the handlers do nothing and the window
 * hides. A 200 ms timer calls Refresh, which reads the player's pause state, position and duration
 * back into the button text, the slider and the label. Slider positions map to time on a
 * 0..SliderSteps scale, and a seek happens on release or, for clicks and keys, one event-loop turn
 * later.
 */
#include "app/SessionPlaybackBar.h"

#include "session/SessionPlayer.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

namespace {

// The slider's resolution: positions are shown and sought in thousandths of the duration, so on a
// 90 s session one step is 90 ms.
constexpr int SliderSteps = 1000;

// Formats microseconds as minutes:seconds.tenths, always rounding down. Example: 83,456,000 µs is
// 834 tenths; 834/600 gives 1 minute, 834/10 % 60 gives 23 seconds and 834 % 10 gives 4, shown as
// "1:23.4". Minutes are not wrapped into hours.
QString Clock(uint64_t us)
{
    const uint64_t tenths = us / 100000;
    return QStringLiteral("%1:%2.%3").arg(tenths / 600).arg(tenths / 10 % 60, 2, 10, QLatin1Char('0')).arg(tenths % 10);
}

} // namespace

TSessionPlaybackBar::TSessionPlaybackBar(QWidget *parent) : QWidget(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("SessionPlaybackBar"));
    setWindowTitle(QStringLiteral("Session Playback"));
    auto *grid = new QGridLayout(this);

    SpeedCombo = new QComboBox(this);
    SpeedCombo->setObjectName(QStringLiteral("SpeedCombo"));
    SpeedCombo->setAccessibleName(QStringLiteral("Playback speed"));
    SpeedCombo->addItems({QStringLiteral("Recorded pace (1x)"), QStringLiteral("4x"), QStringLiteral("As fast as possible")});
    PauseButton = new QPushButton(QStringLiteral("Pause"), this);
    PauseButton->setObjectName(QStringLiteral("PlaybackPauseButton"));
    CloseButton = new QPushButton(QStringLiteral("Close Session"), this);
    CloseButton->setObjectName(QStringLiteral("CloseSessionButton"));
    PositionSlider = new QSlider(Qt::Horizontal, this);
    PositionSlider->setObjectName(QStringLiteral("PositionSlider"));
    PositionSlider->setAccessibleName(QStringLiteral("Playback position"));
    PositionSlider->setRange(0, SliderSteps);
    PositionLabel = new QLabel(this);
    PositionLabel->setObjectName(QStringLiteral("PositionLabel"));
    PositionLabel->setAccessibleName(QStringLiteral("Playback position and length"));
    NoteLabel = new QLabel(this);
    NoteLabel->setObjectName(QStringLiteral("PlaybackNoteLabel"));
    NoteLabel->setAccessibleName(QStringLiteral("Playback note"));
    NoteLabel->setWordWrap(true);

    grid->addWidget(SpeedCombo, 0, 0);
    grid->addWidget(PauseButton, 0, 1);
    grid->addWidget(CloseButton, 0, 2);
    grid->addWidget(PositionSlider, 1, 0, 1, 2);
    grid->addWidget(PositionLabel, 1, 2);
    grid->addWidget(NoteLabel, 2, 0, 1, 3);
    setMinimumWidth(460);

    // The index order must match the mapping in SetPlayer: 0 is recorded pace, 1 is four times,
    // and any other index is fastest. Since activated is emitted only on a user's choice, the
    // setCurrentIndex in SetPlayer sends no speed back to the player.
    connect(SpeedCombo, &QComboBox::activated, this, [this](int Index) {
        if (FPlayer)
            FPlayer->SetSpeed(Index == 0 ? Session::Player::Speed::Recorded
                              : Index == 1 ? Session::Player::Speed::Four
                                           : Session::Player::Speed::Fastest);
    });
    connect(PauseButton, &QPushButton::clicked, this, [this] {
        if (!FPlayer)
            return;
        // Toggles from the player's own state, and the Refresh right after makes the button text
        // follow without waiting for the next tick.
        FPlayer->SetPaused(!FPlayer->Paused());
        Refresh();
    });
    connect(CloseButton, &QPushButton::clicked, this, [this] {
        if (OnClose)
            OnClose();
    });
    // The position follows the drag; playback moves there when the slider is let go.
    connect(PositionSlider, &QSlider::sliderReleased, this, [this] {
        // The seek time is duration × value / SliderSteps, with the multiplication done first in
        // 64 bits so the fraction is kept. Example: value 250 on a 60,000,000 µs session seeks to
        // 15,000,000 µs.
        if (FPlayer)
            FPlayer->Seek(FPlayer->DurationUs() * uint64_t(PositionSlider->value()) / SliderSteps);
        Refresh();
    });
    // actionTriggered comes before the new value is set, so the seek is put off by a zero timer
    // until the slider holds its new value. If a drag is under way by then, the release handler
    // does the seek instead.
    connect(PositionSlider, &QSlider::actionTriggered, this, [this](int Action) {
        // Clicks on the groove and keys move at once.
        if (Action != QAbstractSlider::SliderMove && FPlayer)
            QTimer::singleShot(0, this, [this] {
                if (FPlayer && !PositionSlider->isSliderDown())
                    FPlayer->Seek(FPlayer->DurationUs() * uint64_t(PositionSlider->value()) / SliderSteps);
            });
    });
    // Polls the player five times a second, and only while a player is set.
    FTimer = new QTimer(this);
    FTimer->setInterval(200);
    connect(FTimer, &QTimer::timeout, this, &TSessionPlaybackBar::Refresh);
}

void TSessionPlaybackBar::SetPlayer(Session::Player *Player)
{
    FPlayer = Player;
    // With no player, polling stops and the window hides, and every handler above then returns
    // early.
    if (!FPlayer) {
        FTimer->stop();
        hide();
        return;
    }
    // Only the file name of the player's path goes into the title.
    setWindowTitle(QStringLiteral("Session Playback - %1").arg(QFileInfo(FPlayer->Path()).fileName()));
    SpeedCombo->setCurrentIndex(FPlayer->GetSpeed() == Session::Player::Speed::Recorded ? 0
                                : FPlayer->GetSpeed() == Session::Player::Speed::Four    ? 1
                                                                                         : 2);
    // A new player starts with no note left over from the previous one.
    SetNote(QString(), false);
    FTimer->start();
    // Fills the controls at once instead of after the first 200 ms tick.
    Refresh();
}

void TSessionPlaybackBar::SetNote(const QString &Text, bool IsError)
{
    NoteLabel->setText(Text);
    // An empty style sheet drops the red used for errors.
    NoteLabel->setStyleSheet(IsError ? QStringLiteral("color: #b00000;") : QString());
    adjustSize(); // a note of two lines must not be cut off
}

void TSessionPlaybackBar::Refresh()
{
    if (!FPlayer)
        return;
    PauseButton->setText(FPlayer->Paused() ? QStringLiteral("Resume") : QStringLiteral("Pause"));
    const uint64_t duration = FPlayer->DurationUs();
    // While the user holds the slider, the timer must not pull it back to the playing position.
    if (!PositionSlider->isSliderDown())
        PositionSlider->setValue(duration ? int(FPlayer->PositionUs() * SliderSteps / duration) : 0);
    PositionLabel->setText(QStringLiteral("%1 / %2").arg(Clock(FPlayer->PositionUs()), Clock(duration)));
}
