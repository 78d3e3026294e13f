// Framework-internal: a window's menu bar, which holds the keyboard only while it is walked by
// keys (after Alt, or after Escape closed one of its menus) and shows that it does.
#pragma once

#include <QMenuBar>
#include <QPointer>

namespace fw {

class KeyboardMenuBar : public QMenuBar {
public:
    explicit KeyboardMenuBar(QWidget* parent);

protected:
    // The title the keys are on is highlighted as when its menu is open: without it, a bar
    // walked by keys looks like one that is not, and typed keys would seem to go nowhere.
    void initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // A click elsewhere in the window ends the walk, as Escape does.
    void Pressed(QWidget& widget);
    // The bar leaves its keyboard mode with nowhere to hand the keyboard back when none of the
    // window's widgets had it, and keeps it when the window loses the focus meanwhile; a bar
    // that keeps the keyboard outside that mode takes every typed key for good.
    void GiveKeyboardBack();

    // The widget of this window that had the keyboard before the bar took it.
    QPointer<QWidget> returnTo_;
    // Sees the application's mouse presses while the bar holds the keyboard; owned by the bar.
    QObject* pressWatcher_;
};

}  // namespace fw
