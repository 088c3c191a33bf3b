#pragma once
// The "Scope" window. It exists from start to end; its chart comes with the scope work.

#include <QWidget>

class TScopeForm : public QWidget {
    Q_OBJECT
public:
    explicit TScopeForm(QWidget *parent = nullptr);
};

extern TScopeForm *ScopeForm;
