/*
 * Turns two in-process notifications into window requests, and spends a shared pending flag so
 * that the what's-new card opens once for each time the flag is set.
 */
#include "GalleryOpener.h"

#include "NotificationCenter.h"
#include "ShellNames.h"
#include "WindowRegistry.h"

GalleryOpener::GalleryOpener(NotificationCenter& center, WindowRegistry& windows) : center_(center), windows_(windows)
{
    gallery_ = center_.addObserver(ShellNames::showGallery(), [this](const Notification&) { showGallery(); });
    whatsNew_ = center_.addObserver(ShellNames::showWhatsNew(), [this](const Notification&) { showWhatsNew(); });
}

GalleryOpener::~GalleryOpener()
{
    // Both callbacks capture this object, so they must be gone before it is.
    center_.removeObserver(gallery_);
    center_.removeObserver(whatsNew_);
}

void GalleryOpener::labelShown() { showWhatsNew(); }

void GalleryOpener::showGallery()
{
    if (QWidget* window = windows_.galleryWindow()) WindowRegistry::front(window);
    else windows_.open(ShellNames::galleryID());
    WindowRegistry::activateApplication();
}

void GalleryOpener::showWhatsNew()
{
    // A reference to shared state: clearing it before the open makes a repeated notification
    // return early.
    bool& pending = ShellFlags::whatsNewPending();
    if (!pending) return;
    pending = false;
    windows_.open(ShellNames::whatsNewID());
    WindowRegistry::activateApplication();
}
