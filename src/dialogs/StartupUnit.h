#pragma once
// The start-up mode window. Nothing opens it; the Settings window only shows and hides
// its note about loading a settings file at start.

#include <QDialog>

class QLabel;

class TStartupForm : public QDialog {
    Q_OBJECT
public:
    explicit TStartupForm(QWidget *parent = nullptr);

    // The note that asks for "Default Device Setup" when settings come from a file;
    // hidden until "Load settings on start up" is ticked.
    QLabel *NoteLabel() const { return FNoteLabel; }

private:
    QLabel *FNoteLabel;
};

extern TStartupForm *StartupForm;
