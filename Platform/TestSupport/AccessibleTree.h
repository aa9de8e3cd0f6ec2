#pragma once
// A window's accessible objects as a screen reader reaches them through Qt (and AT-SPI on the
// desktop): every object under a root, depth first, and the checks a keyboard user relies on.

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QString>
#include <QStringList>

#include <vector>

namespace testsupport {

inline void collectAccessible(QAccessibleInterface* in, std::vector<QAccessibleInterface*>& out)
{
    if (!in || !in->isValid()) return;
    out.push_back(in);
    for (int i = 0; i < in->childCount(); ++i) collectAccessible(in->child(i), out);
}

inline std::vector<QAccessibleInterface*> accessibleTree(QAccessibleInterface* root)
{
    std::vector<QAccessibleInterface*> out;
    collectAccessible(root, out);
    return out;
}

inline QAccessibleInterface* findAccessible(QAccessibleInterface* root, const QString& name, QAccessible::Role role = QAccessible::NoRole)
{
    for (QAccessibleInterface* i : accessibleTree(root)) {
        if (i->text(QAccessible::Name) == name && (role == QAccessible::NoRole || i->role() == role)) return i;
    }
    return nullptr;
}

inline bool hasPressAction(QAccessibleInterface* i)
{
    return i && i->actionInterface() && i->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction());
}

// The buttons of a tree that a keyboard or screen-reader user could not use: no name, no press
// action, or (where `focus` is asked) no keyboard focus. Each entry says which and why.
inline QStringList unusableButtons(QAccessibleInterface* root, bool focus = true)
{
    QStringList out;
    for (QAccessibleInterface* i : accessibleTree(root)) {
        if (i->role() != QAccessible::Button || i->state().disabled) continue;
        const QString name = i->text(QAccessible::Name);
        if (name.trimmed().isEmpty()) out << QStringLiteral("a button without a name");
        if (!hasPressAction(i)) out << name + QStringLiteral(": no press action");
        if (focus && !i->state().focusable) out << name + QStringLiteral(": not focusable");
    }
    return out;
}

}  // namespace testsupport
