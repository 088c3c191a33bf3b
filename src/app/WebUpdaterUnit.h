#pragma once
// The "Tolvex Web Updates" dialog. It exists from start to end; its update rows come
// with the update work. Its two options are kept in the app-state file already.

#include <QWidget>

class QCheckBox;

class TWebUpdaterDialog : public QWidget {
    Q_OBJECT
public:
    explicit TWebUpdaterDialog(QWidget *parent = nullptr);

    QCheckBox *DontShowCheck = nullptr;
    QCheckBox *OnlyMainCheck = nullptr;
};

extern TWebUpdaterDialog *WebUpdaterDialog;
