#pragma once
// Opens or fronts the Theme Gallery and the what's-new card when asked by the in-process
// notifications, for the whole life of the tray.

#include "ObserverToken.h"

class NotificationCenter;
class WindowRegistry;

class GalleryOpener {
public:
    GalleryOpener(NotificationCenter& center, WindowRegistry& windows);
    ~GalleryOpener();
    GalleryOpener(const GalleryOpener&) = delete;
    GalleryOpener& operator=(const GalleryOpener&) = delete;

    // Once, when the tray icon is first shown: a card asked for before then is opened now.
    void labelShown();

    void showGallery();
    void showWhatsNew();

private:
    NotificationCenter& center_;
    WindowRegistry& windows_;
    ObserverToken gallery_;
    ObserverToken whatsNew_;
};
