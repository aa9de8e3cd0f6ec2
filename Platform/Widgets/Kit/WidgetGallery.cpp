/*
 * Builds the page of tiles once, when the window is made, and from then on changes the pictures in
 * them. Each showing of the window calls refreshSnapshots, which draws a placeholder at once and
 * leaves the slower snapshot to a pool thread; the result is posted back to the GUI thread and
 * drawn there if no newer refresh has begun. The add buttons go straight to the host's place, and
 * closed() tells the host when the window is gone.
 */
#include "WidgetGallery.h"

#include "Render.h"
#include "WidgetChrome.h"
#include "WidgetHost.h"
#include "WidgetPlacements.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QHideEvent>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QThreadPool>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Renders at the screen's pixel density and then marks the picture with that ratio, so the label
// shows it at size times scale. A control of 56 by 56 at scale 1 and ratio 2 is drawn with 112 by
// 112 pixels and still takes 56 by 56 on the page.
QPixmap previewPixmap(const views::View& view, QSizeF size, double scale, double ratio, const views::Environment& env)
{
    QImage image = views::render(view, size, scale * ratio, env);
    image.setDevicePixelRatio(ratio);
    return QPixmap::fromImage(image);
}

QLabel* heading(const QString& text)
{
    auto* label = new QLabel(text);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * 1.25);
    font.setBold(true);
    label->setFont(font);
    return label;
}

QLabel* caption(const QString& text, bool wraps)
{
    auto* label = new QLabel(text);
    label->setWordWrap(wraps);
    QPalette palette = label->palette();
    QColor secondary = palette.color(QPalette::WindowText);
    secondary.setAlphaF(0.62);
    palette.setColor(QPalette::WindowText, secondary);
    label->setPalette(palette);
    return label;
}

// Two widgets a person cannot tell apart in the gallery: the same name, description and sizes.
bool looksTheSame(const WidgetConfiguration& a, const WidgetConfiguration& b)
{
    return a.displayName() == b.displayName() && a.descriptionText() == b.descriptionText() && a.families() == b.families();
}

}  // namespace

QString WidgetGallery::howToUse()
{
    return QStringLiteral("Click Add Widget under a widget to put it on your desktop. Drag a widget to move it. Right-click a "
                          "widget to remove it, or choose Edit Widgets\u2026 there to come back to this gallery.");
}

WidgetGallery::WidgetGallery(WidgetHost& host, QWidget* parent) : QWidget(parent, Qt::Window), host_(host)
{
    setWindowTitle(QStringLiteral("Widget Gallery"));
    resize(820, 640);
    build();
}

void WidgetGallery::build()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);
    auto* page = new QWidget;
    auto* list = new QVBoxLayout(page);
    list->setContentsMargins(24, 20, 24, 24);
    list->setSpacing(10);
    scroll->setWidget(page);

    const auto addTile = [this](QHBoxLayout* row, const QString& kind, const QString& family, QSizeF size, const QString& name,
                                const QString& addLabel) {
        auto* tile = new QVBoxLayout;
        tile->setSpacing(6);
        auto* preview = new QLabel;
        // Fixed before there is a picture, so the page doesn't shift when snapshots come in.
        // expandedTo keeps at least one pixel each way if a size rounds to zero.
        preview->setFixedSize((size * previewScale()).toSize().expandedTo(QSize(1, 1)));
        preview->setAlignment(Qt::AlignCenter);
        tile->addWidget(preview, 0, Qt::AlignHCenter | Qt::AlignBottom);
        tile->addWidget(caption(name, false), 0, Qt::AlignHCenter);
        auto* add = new QPushButton(addLabel);
        add->setAccessibleName(addLabel + QLatin1Char(' ') + name);
        connect(add, &QPushButton::clicked, this, [this, kind, family] { host_.place(kind, family); });
        tile->addWidget(add, 0, Qt::AlignHCenter);
        row->addLayout(tile);
        tiles_.push_back({kind, family, preview, add});
    };

    bool any = false;
    std::vector<const WidgetConfiguration*> listed;
    for (const WidgetBundleMember& member : host_.bundle().body) {
        if (const auto* widget = std::get_if<WidgetConfiguration>(&member)) {
            // The same widget under a second kind would show twice, alike in every word and picture.
            if (std::any_of(listed.begin(), listed.end(), [widget](const WidgetConfiguration* earlier) {
                    return looksTheSame(*earlier, *widget);
                }))
                continue;
            listed.push_back(widget);
        }
        // Waits for the first member, so an empty bundle shows just the message below. Skipping a
        // duplicate leaves this flag right, since its earlier twin has already set it.
        if (!any) list->addWidget(caption(howToUse(), true));
        any = true;
        auto* row = new QHBoxLayout;
        row->setSpacing(24);
        row->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
        if (const auto* widget = std::get_if<WidgetConfiguration>(&member)) {
            list->addSpacing(10);
            list->addWidget(heading(widget->displayName()));
            list->addWidget(caption(widget->descriptionText(), true));
            for (WidgetFamily family : widget->families())
                addTile(row, widget->kind(), WidgetFamilies::rawValue(family), WidgetFamilies::displaySize(family),
                        WidgetFamilies::displayName(family), QStringLiteral("Add Widget"));
        } else {
            const auto& control = std::get<ControlConfiguration>(member);
            list->addSpacing(10);
            list->addWidget(heading(control.displayNameText()));
            list->addWidget(caption(control.descriptionText(), true));
            // addTile shrinks what it is given by previewScale, so the size is divided by it
            // first: 56 / 0.55 is about 101.8, and times 0.55 that is 56 again. Controls are thus
            // shown at full size.
            addTile(row, control.kind(), WidgetPlacements::controlFamily(), WidgetChrome::controlSize() / previewScale(),
                    QStringLiteral("Control"), QStringLiteral("Add Control"));
        }
        list->addLayout(row);
    }
    if (!any) {
        auto* none = caption(QStringLiteral("No widgets are available."), false);
        none->setAlignment(Qt::AlignCenter);
        list->addWidget(none, 1);
        return;
    }
    list->addStretch(1);
}

// Starts a new generation, so that snapshots still on their way from an earlier call are dropped
// when they arrive. It draws into labels and so belongs on the GUI thread.
void WidgetGallery::refreshSnapshots()
{
    const quint64 generation = ++generation_;
    const double ratio = devicePixelRatioF();
    // The gallery shows every widget in its own colours, whatever the desktop's look.
    const WidgetRenderingMode mode = WidgetRenderingMode::fullColor;
    for (const Tile& tile : tiles_) {
        QPointer<QLabel> label = tile.preview;
        if (tile.family == WidgetPlacements::controlFamily()) {
            const ControlConfiguration* control = host_.bundle().control(tile.kind);
            if (!control) continue;
            label->setPixmap(previewPixmap(WidgetChrome::control(control->preview(), mode), WidgetChrome::controlSize(),
                                           1, ratio, {}));
            emit snapshotShown(tile.kind, tile.family);
            continue;
        }
        const WidgetConfiguration* widget = host_.bundle().widget(tile.kind);
        const auto family = WidgetFamilies::fromRawValue(tile.family);
        if (!widget || !family) continue;
        const QSizeF size = WidgetFamilies::displaySize(*family);
        const views::Environment env = WidgetChrome::environment(*family, mode);
        const bool marginsDisabled = widget->marginsDisabled();
        // Runs for the placeholder and again for the snapshot, so snapshotShown is emitted both
        // times. The tile's values are copied in because the snapshot comes after the loop has
        // moved on.
        const auto show = [this, label, size, env, marginsDisabled, mode, ratio, family = *family, kind = tile.kind,
                           raw = tile.family](const WidgetEntry& entry) {
            if (!label) return;
            const WidgetContent content = entry.content ? entry.content() : WidgetContent();
            label->setPixmap(previewPixmap(WidgetChrome::framed(content, family, mode, marginsDisabled), size, previewScale(), ratio, env));
            emit snapshotShown(kind, raw);
        };
        const TimelineProviderContext context{*family, size, true};
        // The placeholder at once; the snapshot, which reads the shared data, when it comes.
        show(widget->placeholder(context));
        // The worker gets its own copy of the configuration and a QPointer to the gallery, which
        // may be deleted while the provider is working.
        const WidgetConfiguration config = *widget;
        QPointer<WidgetGallery> self(this);
        QThreadPool::globalInstance()->start([self, config, context, show, generation] {
            config.snapshot(context, [self, show, generation](WidgetEntry entry) {
                // The provider may answer on another thread. The call is posted to the application
                // object, which doesn't depend on the gallery, and self is tested on the GUI
                // thread before show uses the gallery.
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(), [self, show, generation, entry = std::move(entry)] {
                        if (self && self->generation_ == generation) show(entry);
                    },
                    Qt::QueuedConnection);
            });
        });
    }
}

void WidgetGallery::showEvent(QShowEvent* event)
{
    // A spontaneous show comes from the window system, as when a minimised window is restored; the
    // size and place the person chose are then left alone.
    if (!event->spontaneous()) {
        // On the screen whole, however small it is (a laptop at twice the scale): centred, and no
        // larger than the room there is; the list scrolls.
        if (const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen()) {
            const QRect area = s->availableGeometry();
            // Room for the window manager's frame around it.
            const QSize frame = frameGeometry().size() - size();
            // The frame may not be known before the first show and then measures zero, so at least
            // 16 by 48 is kept for it. A free area of 960 by 540 leaves 944 by 492, and the 820 by
            // 640 window becomes 820 by 492 unless its minimum size hint is wider.
            const QSize room = area.size() - frame.expandedTo(QSize(16, 48));
            resize(size().boundedTo(room).expandedTo(minimumSizeHint().boundedTo(room)));
            QRect placed(QPoint(), size() + frame);
            placed.moveCenter(area.center());
            move(placed.topLeft());
        }
    }
    QWidget::showEvent(event);
    refreshSnapshots();
}

// close() just hides the window, so the host can show the same one again. Escape counts only
// without modifiers; other keys go on to the base class.
void WidgetGallery::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Close) || (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier)) {
        close();
        return event->accept();
    }
    QWidget::keyPressEvent(event);
}

// Minimising sends a spontaneous hide, which is not a close: the gallery is still in use, so
// closed() is not emitted.
void WidgetGallery::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Told once the window is gone, so whoever listens sees it no longer shown.
    if (!event->spontaneous()) emit closed();
}
