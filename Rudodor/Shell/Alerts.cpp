/*
 * Shows an alert as a modal message box and turns the click into an index into its buttons.
 */
#include "Alerts.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

int MessageBoxAlerts::run(const Alert& alert)
{
    QMessageBox box;
    box.setWindowTitle(QStringLiteral("Rudodor"));
    box.setIcon(QMessageBox::Information);
    box.setText(alert.message);
    box.setInformativeText(alert.informativeText);
    std::vector<QPushButton*> buttons;
    for (const QString& title : alert.buttons) buttons.push_back(box.addButton(title, QMessageBox::ActionRole));
    // Without titles there is still one button, so front() and the escape index stay valid.
    if (buttons.empty()) buttons.push_back(box.addButton(QMessageBox::Ok));
    box.setDefaultButton(buttons.front());
    // A negative index or one past the end means the last button: of three, -1 and 3 both give 2.
    const int escape = alert.escapeButton >= 0 && alert.escapeButton < int(buttons.size()) ? alert.escapeButton : int(buttons.size()) - 1;
    box.setEscapeButton(buttons[size_t(escape)]);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.raise();
    box.activateWindow();
    box.exec();
    for (size_t i = 0; i < buttons.size(); ++i)
        if (box.clickedButton() == buttons[i]) return int(i);
    return escape;
}
