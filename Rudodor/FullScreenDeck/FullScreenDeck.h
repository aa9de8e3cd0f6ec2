#pragma once
// The native deck: the view beneath the turntable page that rebuilds the page's scene from the image
// layers the page describes (its layer manifest), takes the picture over from the page and animates it
// itself, for a fraction of what the page costs while it moves. When a scene cannot be taken over,
// the page draws it again.
//
// Layer space is the page's own: points from the view's top-left corner, y downwards, so page
// rectangles are layer frames as they stand. Angles grow clockwise on screen.

#include "Display/FullScreenPayload.h"
#include "LayerHostWidget.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QMap>
#include <QPointer>
#include <QString>

#include <array>
#include <chrono>
#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class PageView;
class QObject;

class FullScreenDeck final : public QObject {
    Q_OBJECT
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
    // What a manifest may ask of the deck: nothing a display could show needs more, and each is work a
    // capture must finish within its budget. The page keeps to the same bounds.
    static constexpr std::size_t maxEntries = 256;
    static constexpr double maxCoordinate = 100'000;  // points, for every number of a rect or a clip
    static constexpr double maxRadius = 256;           // points, for every blur and shadow radius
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

    // The motionless back of a scene (the surface and the overlays blended onto it), flat, for a
    // desktop picture.
    struct Still {
        struct Layer {
            QImage image;
            QRectF frame;  // layer space
            std::optional<QString> blend;
            float alpha = 1;
        };
        QString key;  // the recorded entries' content keys, joined
        QSizeF size;
        std::vector<Layer> layers;
    };
    // The still's layers drawn over each other on an opaque canvas of width × height points, at the
    // first layer's pixel density; nothing when there is nothing to draw. Any thread.
    static std::optional<QImage> flatten(const std::vector<Still::Layer>& layers, double width, double height);

    using LayerPtr = layers::Layer::Ptr;

    // The tonearm: a box turning about the pivot, holding the shadows beneath the arm's image.
    struct Arm {
        LayerPtr box, body, down, up;
        Layer layer;  // the manifest entry
    };
    // A property with one value while music plays and another while it is paused.
    struct Pose {
        LayerPtr layer;
        QString key;  // "opacity", "position" or "bounds"
        std::vector<double> playing, paused;
        double pauseDuration = 0, playDuration = 0;
        bool moves = false;
        bool halveOnReduceMotion = false;
    };
    // Layers that swing together through keyed angles.
    struct Needle {
        std::vector<LayerPtr> turning;
        Layer::Keys keys;
    };
    // An endless loop of a drifting speck, prepared here and run only while music plays.
    struct Loop {
        LayerPtr layer;
        QString key;  // "position" or "opacity": the animated key path and the animation's key
        layers::BasicAnimation animation;
    };
    // A property that follows the part of the song played.
    struct SlideTrack {
        LayerPtr layer;
        QString key;  // "transform" or "position"
        Layer::Slide slide;
        // The key path's numbers at a progress value.
        std::function<std::vector<double>(double)> value;
    };
    // One built scene.
    struct Stack {
        LayerPtr layer;
        qint64 gen = 0;
        std::map<QString, LayerPtr> images;
        LayerPtr rotor;
        std::optional<KeptImage> record;  // the "rotor" image
        std::optional<Arm> arm;
        std::vector<LayerPtr> lit;
        std::vector<std::pair<LayerPtr, double>> spinners;
        std::vector<Needle> needles;
        std::vector<Pose> poses;
        std::vector<Loop> loops;
        std::vector<SlideTrack> slides;
        Still still;
    };
    // The values of one "layers" message.
    struct Request {
        qint64 gen = 0;
        std::optional<QString> manifest;
        std::optional<QString> cover;
    };

    FullScreenDeck();
    ~FullScreenDeck() override;

    // The view: the host places it beneath the page and sizes it with its container.
    layers::LayerHostWidget* widget() const { return view_; }
    // The view's own layer, which holds the shown scene over the base colour.
    const LayerPtr& viewLayer() const { return viewLayer_; }

    // --- Set by the hosts -------------------------------------------------------------------
    std::function<void(const Still&)> onStill;
    std::function<void()> onFirstFrame;
    std::function<void()> onFallBack;
    // Whether the deck is seen; a hidden deck holds its motion and parks its captures.
    bool isVisible() const { return visible_; }
    void setVisible(bool visible);
    // A transparent background (the host clears the view layer's colour with it).
    bool isClear = false;
    // The frame rates the spin asks for.
    layers::FrameRateRange spinRate{30, 40, 40};
    // For a host whose page has nothing of its own to show once the deck has taken its scene over
    // (no controls, or none up now): the page then leaves the window's composition, and the deck puts
    // its frames straight on the window, only where they changed. The page is drawn again for every
    // capture, a fall-back or a reload, and at once when the host asks for it back.
    void setPageStepsAside(bool stepsAside);
    bool pageStepsAside() const { return pageStepsAside_; }

    // --- What the hosts call -----------------------------------------------------------------
    void update(const FullScreenPayload& payload);
    // The page was loaded again.
    void reset(PageView& page);
    // A "layers" message: the scene generation, the manifest text and the cover id.
    void capture(qint64 gen, const std::optional<QString>& manifest, const std::optional<QString>& id, PageView& page);
    // A "relight" message: fresh images (data URLs by layer name) for the shown scene.
    void relight(qint64 gen, const QMap<QString, QString>& images);
    // "Rudodor.held([...])": the content keys of the images the deck holds itself.
    QString heldScript() const;
    // Where a layer of the shown scene lies in the deck, cut to its bounds.
    QRectF visibleFrame(const layers::Layer& layer) const;
    // The colour a deck starts with: the last base colour learnt, else black.
    static QColor savedBaseColor();
    void storeBaseColor(const std::vector<double>& rgb);

    // --- State, read by hosts and tests ------------------------------------------------------
    bool capturing = false;
    int attempt = 0;
    bool fellBack = false;
    std::optional<Request> pending;
    std::optional<Request> current;
    std::optional<qint64> retried;
    QPointer<PageView> page;
    bool playing = false;
    bool spinning = false;
    bool reduceMotion = false;
    double period = 18;
    bool swinging = false;
    bool drifting = false;
    double driftPhase = 0;
    double driftFrom = 0;
    struct Clock {
        double position = 0, at = 0, duration = 0;
    };
    std::optional<Clock> clock;
    std::optional<double> armGoal;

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

    // --- Building and showing (the capture's parts) ---------------------------------------------
    using Deadline = std::chrono::steady_clock::time_point;
    // One matrix and the group layer its entries share, for one build.
    using MatrixGroups = std::vector<std::pair<std::vector<double>, LayerPtr>>;
    // A data URL's bytes and its image; both nothing when it is not one.
    static std::pair<std::optional<QByteArray>, std::optional<QImage>> decodeDataURL(const QString& text);
    // The page's 4×4 row-vector matrix as a transform of layer space.
    static QMatrix4x4 pageTransform(const std::vector<double>& matrix);
    // The value of an entry's projective slide at a progress value: I + (v − from)·K.
    static QMatrix4x4 slideTransform(const std::vector<double>& k, double from, double value);
    static QPointF slidePosition(const std::vector<double>& by, QPointF origin, double from, double value);
    // Where an entry's layers go: the root, or the group its matrix shares.
    static LayerPtr matrixGroup(const Layer& entry, const LayerPtr& root, MatrixGroups& groups, QSizeF size);
    // Turns one entry with its image into layers of the stack, then calls `done` (later, when a
    // shadow has to be made first).
    void buildEntry(Stack& stack, MatrixGroups& groups, const Layer& entry, const QImage& image, std::function<void()> done);

    void show(std::optional<Stack> stack, const std::optional<QString>& cover);
    void captureSucceeded(std::optional<Stack> stack, int attempt, PageView* page, const std::optional<QString>& cover);
    void captureFailed(int attempt, PageView* page);
    void fallBack(PageView* page);

    // --- Motion ------------------------------------------------------------------------------
    void updateSpin();
    void spin(bool animated);
    // An animation for a layer turning the other way (sign below 0): its from and to values negated.
    static layers::BasicAnimation flipped(const layers::BasicAnimation& animation, double sign);
    std::optional<double> fractionPlayed() const;
    void updateArm(bool animated);
    void lift(double duration, bool animated);
    void updateDrift();
    void swing(bool on, const std::vector<Needle>& needles);
    void updateSlides();
    void applyPoses(bool animated);

    // An entry's focus, then its blur.
    static std::optional<QImage> effects(const Layer& entry, const QImage& image);

private:
    struct Build;
    void startBuild(std::shared_ptr<Build> build);
    void buildNext(std::shared_ptr<Build> build);
    void buildStep(std::shared_ptr<Build> build);
    void withImage(std::shared_ptr<Build> build, std::optional<QImage> image);
    void handOver(std::shared_ptr<Build> build);
    void endBuild(const std::shared_ptr<Build>& build, std::optional<std::optional<Stack>> outcome);
    void watchDeadline(int attempt, QPointer<PageView> page, Deadline deadline);
    // Waits for a page's answer until the deadline: `then` gets the first value, or nothing.
    template <class T>
    void answer(Deadline deadline, std::function<void(std::function<void(std::optional<T>)>)> body,
                std::function<void(std::optional<T>)> then);
    // A script answering a boolean; nothing when the page fails or does not answer in time.
    void ask(const QString& script, PageView* page, Deadline deadline, std::function<void(std::optional<bool>)> then);
    // The page's pixels under `rect` (in page points) from a frame drawn after this call; nothing by the deadline.
    void snapshot(const QRectF& rect, PageView* page, Deadline deadline, std::function<void(std::optional<QImage>)> then);
    void pageImage(const QString& name, qint64 gen, PageView* page, Deadline deadline, std::function<void(std::optional<QString>)> then);
    void relightImages(qint64 gen, QMap<QString, QString> images);
    void visibilityChanged(bool was);
    void rememberBaseColor(const QImage& image);
    void makeArm(const LayerPtr& body, const QImage& image, const Layer& entry, std::function<void(Arm)> done);
    LayerPtr makeDrift(const Layer::Drift& drift, const QImage& image, layers::CompositingFilter filter, Stack& stack);
    LayerPtr makePlane(const Layer::Plane& plane, const QImage& image, Stack& stack);
    static void fade(layers::Layer& layer, float to);
    // The view's bounds, also before it was first shown (a hidden widget hears of its size late).
    QRectF deckBounds() const;
    // Draws the page in its window again, or takes it out once a scene of the deck's is shown.
    void placePage(PageView* page, bool drawn);

    bool visible_ = true;
    bool pageStepsAside_ = false;
    QPointer<layers::LayerHostWidget> view_;
    LayerPtr viewLayer_;
};
