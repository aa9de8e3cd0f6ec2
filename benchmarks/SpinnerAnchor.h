#pragma once
// The anchor the on-screen figures are read against: the floor for a turning record. One window, one
// record image turned about its centre, only the record's square repainted, a timer at the rate asked.

#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace bench {

class Spinner final : public QWidget {
public:
    // A record `recordSide` pixels across in the middle of a window at `geometry`, turned `fps` times a
    // second at 3⅓ turns a minute.
    Spinner(const QRect& geometry, int fps, int recordSide)
        : side_(recordSide)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setGeometry(geometry);
        record_ = QImage(side_, side_, QImage::Format_ARGB32_Premultiplied);
        record_.fill(Qt::transparent);
        QPainter p(&record_);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(14, 14, 14));
        p.drawEllipse(record_.rect());
        p.setBrush(QColor(210, 30, 40));
        p.drawEllipse(QPointF(record_.rect().center()) + QPointF(1, 1), side_ * 0.17, side_ * 0.17);
        p.setBrush(QColor(245, 230, 200));
        p.drawRect(QRectF(side_ * 0.41, side_ * 0.375, side_ * 0.18, side_ * 0.034));
        p.end();
        connect(&timer_, &QTimer::timeout, this, [this, fps] {
            angle_ += 360.0 / 18 / fps;
            update(square());
        });
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.start(1000 / fps);
    }
    int frames = 0;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter p(this);
        p.fillRect(event->rect(), QColor(30, 30, 44));
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.translate(QRectF(square()).center());
        p.rotate(angle_);
        p.drawImage(QPointF(-side_ / 2.0, -side_ / 2.0), record_);
        ++frames;
    }

private:
    // The record's square, with room for its corners' smoothing.
    QRect square() const
    {
        const int margin = std::max(2, side_ / 88);
        return QRect(width() / 2 - side_ / 2 - margin, height() / 2 - side_ / 2 - margin, side_ + 2 * margin, side_ + 2 * margin);
    }
    int side_;
    QImage record_;
    QTimer timer_;
    double angle_ = 0;
};

}  // namespace bench
