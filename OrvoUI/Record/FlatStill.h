#pragma once
// Many-layered records, decks and sleeves drawn as one rendered bitmap when the host asks for it
// (flattensRecord, in full colour): FlatRecord in place, FlatStill with a margin for an overhang,
// cached under a slot name. The caches hand out the same image again while the pixels stay the same,
// so a host can tell an unchanged picture by its identity.

#include <Environment.h>
#include <View.h>

#include <QImage>
#include <QString>

#include <optional>

struct FlatRecord {
    views::View content;

    views::View body(const views::Environment& env) const;
};

struct FlatStill {
    views::View content;
    QString slot;
    double bleed = 0;  // points rendered around the content on every side

    views::View body(const views::Environment& env) const;
};

// The view rendered at its ideal size at `scale`, sharing one process-wide entry for all flat records.
std::optional<QImage> flatImage(const views::View& view, double scale, const views::Environment& env);
// The same for stills, one entry per slot name.
std::optional<QImage> stillImage(const views::View& view, const QString& slot, double scale, const views::Environment& env);

// Whether a view in this environment is drawn flat, and at which scale.
bool flattens(const views::Environment& env);
double flatScale(const views::Environment& env);
