#pragma once
// The native deck that rebuilds the turntable page's scene from image layers. So far: the scene
// description the page sends (its layer manifest) and the layer images the deck keeps between builds.

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>

#include <array>
#include <expected>
#include <functional>
#include <map>
#include <optional>
#include <vector>

class QObject;

class FullScreenDeck {
public:
    // One entry of the page's layer manifest. Positions and sizes are in page space: points from the
    // view's top-left corner, y downwards. Absent and null optional keys are both "not given".
    struct Layer {
        struct Keys {
            double loop = 0;
            std::vector<double> angles;
        };
        struct Shadow {
            std::vector<double> at;
            double blur = 0;
            std::vector<double> color;
        };
        struct Slide {
            double from = 0;
            double until = 0;
            std::optional<std::vector<double>> k;
            std::optional<std::vector<double>> by;
        };
        struct Focus {
            QString mask;
            std::vector<double> box;
            double radius = 0;
        };
        struct Plane {
            struct Band {
                std::vector<double> rect;
                std::vector<std::vector<double>> specks;
            };
            std::vector<double> at;
            std::vector<double> scale;
            std::vector<double> spindle;
            std::vector<Band> bands;
            std::optional<Slide> slide;
        };
        struct Drift {
            struct Speck {
                double size = 0;
                std::vector<double> path;
                std::vector<double> alpha;
            };
            double loop = 0;
            std::vector<Speck> specks;
        };

        QString name;
        std::vector<double> rect;
        std::optional<QString> when;
        std::optional<std::vector<double>> pivot;
        std::optional<double> angle;
        std::optional<std::vector<double>> angles;
        std::optional<double> rest;
        std::optional<std::vector<double>> down;
        std::optional<std::vector<double>> up;
        std::optional<double> opacity;
        std::optional<double> scale;
        std::optional<QString> key;
        std::optional<bool> image;
        std::optional<QString> blend;
        std::optional<double> alpha;
        std::optional<std::vector<double>> pause;
        std::optional<std::vector<double>> lift;
        std::optional<std::vector<double>> clip;
        std::optional<Keys> keys;
        std::optional<Shadow> shadow;
        std::optional<double> wobble;
        std::optional<Drift> drift;
        std::optional<Plane> plane;
        std::optional<Slide> slide;
        std::optional<Focus> focus;
        std::optional<double> blur;
        std::optional<std::vector<double>> matrix;
    };

    // The entries of a manifest text, in paint order (back-most first), or why the text does not
    // decode: invalid JSON, a top level that is not an array, a required key missing or null, or a
    // value of the wrong JSON type. Nested arrays of any length decode; their users judge them.
    static std::expected<std::vector<Layer>, QString> decodeManifest(const QByteArray& text);
    // Why the decoded entries cannot be built from, naming the first entry that breaks a rule; nothing
    // when every entry passes.
    static std::optional<QString> checkManifest(const std::vector<Layer>& layers);
    // Both: a manifest is taken whole or refused whole.
    static std::expected<std::vector<Layer>, QString> readManifest(const QByteArray& text);

    // Effects baked into layer images before their layers are made, and the measure of the base
    // image's colour. Pure and safe on any thread; sizes given in points turn into pixels by
    // s = the image's pixel width ÷ rect[2], so an effect looks alike at every display scale.
    //
    // The focus blur: the image blurred through a mask (a data URL of an image) laid over `box`
    // (page points, as `rect`), white for `radius` points and black for none; the image itself
    // whenever the mask or the counts cannot be used.
    static QImage focusBlur(const QImage& image, const std::vector<double>& rect, const QString& mask, const std::vector<double>& box,
                            double radius);
    // The image blurred by a Gaussian of `sigma` pixels, its edge pixels repeated outwards (no dark
    // fringe), pixel values blurred as they are stored; the same pixel size.
    static std::optional<QImage> blurred(const QImage& image, double sigma);
    // A soft shadow of the image's alpha in `color` (black: a black silhouette), blurred by `radius`
    // points at `scale` pixels a point: larger than the image by pad = ⌈3 × radius × scale⌉ pixels
    // on every side and centred on it.
    static std::optional<QImage> shadowImage(const QImage& of, const QColor& color, double radius, double scale);
    // The image's average colour in linear light, as sRGB [red, green, blue] of 0…1 (quantised to
    // bytes, transparent parts counting as black); nothing for an empty image.
    static std::optional<std::array<double, 3>> averageColor(const QImage& of);

    // A layer image under the content key the page gave it: equal keys promise equal pixels.
    struct KeptImage {
        QString key;
        QImage image;
    };
    // The layers of a built scene.
    struct Stack {
        std::optional<KeptImage> record;  // the "rotor" image
    };

    // The images this deck captured, per layer name, at most 2 each, the most recently used last, so
    // that switching back and forth between two scenes or two songs costs no capture.
    std::map<QString, std::vector<KeptImage>> kept;
    // The record images, shared by every deck of the process (one per display), at most 2, the most
    // recently used last. Main thread only.
    static std::vector<KeptImage>& keptRotors();
    // The scene on screen.
    std::optional<Stack> shown;

    // An image held for the name and key, which then counts as the most recently used; nothing
    // without a key.
    std::optional<QImage> keptImage(const QString& name, const std::optional<QString>& key);
    // Holds an image captured for the name under its key; an image without a key is not held.
    void keep(const QImage& image, const QString& name, const std::optional<QString>& key);
    // A hidden deck lets go of all but its surface images; the records stay for every deck.
    void pruneKept();

    // A surface image the disk cache holds under the key, read off the main thread; `done` runs on the
    // main thread while `context` lives, with nothing when the file is gone or does not decode (the key
    // then leaves the index).
    static void cachedSurface(const QString& key, QObject* context, std::function<void(std::optional<QImage>)> done);
    // Stores the encoded bytes the page handed over, as they are, under the key; returns at once.
    static void storeSurface(const QByteArray& data, const QString& key);
};
