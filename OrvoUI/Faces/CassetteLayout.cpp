/*
 * Gives the cassette geometry value equality and hashing, and finds a key by its control. Lines,
 * keys and the whole layout compare and hash through the tuple from their own fields(), so a
 * member left out of that tuple counts in neither. A layer holds a variant instead and handles its
 * kinds by hand.
 */
#include "Faces/CassetteLayout.h"

bool CassetteLayout::Line::operator==(const Line& other) const { return sameValue::sameFields(fields(), other.fields()); }

void CassetteLayout::Line::hash(ValueHasher& hasher) const { hasher.addFields(fields()); }

bool CassetteLayout::Key::operator==(const Key& other) const { return sameValue::sameFields(fields(), other.fields()); }

void CassetteLayout::Key::hash(ValueHasher& hasher) const { hasher.addFields(fields()); }

CassetteLayout::Layer::Layer() = default;
CassetteLayout::Layer::Layer(Value v) : value(std::move(v)) {}
CassetteLayout::Layer::Layer(const Layer&) = default;
CassetteLayout::Layer::Layer(Layer&&) noexcept = default;
CassetteLayout::Layer& CassetteLayout::Layer::operator=(const Layer&) = default;
CassetteLayout::Layer& CassetteLayout::Layer::operator=(Layer&&) noexcept = default;
CassetteLayout::Layer::~Layer() = default;

bool CassetteLayout::Layer::operator==(const Layer& other) const
{
    if (value.index() != other.value.index()) return false;
    const Image* a = asImage();
    const Image* b = other.asImage();
    // The kinds match here, so both pointers are null or neither is; kinds without data are equal
    // by index alone.
    return !a || (sameValue::same(a->name, b->name) && sameValue::same(a->rect, b->rect));
}

void CassetteLayout::Layer::hash(ValueHasher& hasher) const
{
    // The index tells apart the kinds that carry no data, such as art and reels.
    hasher.combine(value.index());
    if (const Image* image = asImage()) {
        hasher.add(image->name);
        hasher.add(image->rect);
    }
}

std::optional<CassetteLayout::Key> CassetteLayout::key(PlaybackControl control) const
{
    const auto i = std::size_t(playbackControl::index(control));
    // With three keys, index 2 gives the last one and index 3 gives none.
    if (i >= keys.size()) return std::nullopt;
    return keys[i];
}

bool CassetteLayout::operator==(const CassetteLayout& other) const
{
    return sameValue::sameFields(fields(), other.fields());
}

void CassetteLayout::hash(ValueHasher& hasher) const { hasher.addFields(fields()); }

std::size_t CassetteLayout::hashValue() const
{
    ValueHasher hasher;
    hash(hasher);
    return hasher.value();
}
