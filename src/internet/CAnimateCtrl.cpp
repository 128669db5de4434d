/*
 * Plays a clip inside a framed label by painting the frames itself instead of giving the movie to
 * QLabel. Open() loads a clip and shows its first frame, Play() and Stop() run and halt it, and
 * paintEvent() draws whatever frame is current. Without a clip these calls do nothing and only the
 * frame's border is painted.
 */
#include "internet/CAnimateCtrl.h"

#include <QMovie>
#include <QPaintEngine>
#include <QPainter>

#include "internet/ProgramResources.h"

CAnimateCtrl::CAnimateCtrl(QWidget* parent) : QLabel(parent) {
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setAlignment(Qt::AlignCenter);
    setMinimumSize(48, 48);
}

// Defined here, where QMovie is a complete type, because the header only declares it and
// unique_ptr needs the full type to delete it.
CAnimateCtrl::~CAnimateCtrl() = default;

bool CAnimateCtrl::Open(const QString& clip) {
    ProgramResources::ensureLoaded();
    // The old clip goes first, so a failed Open() leaves the control blank.
    Close();
    m_clip = std::make_unique<QMovie>(clip);
    if (!m_clip->isValid()) {
        m_clip.reset();
        return false;
    }
    connect(m_clip.get(), &QMovie::frameChanged, this, [this] { update(); });
    m_clip->jumpToFrame(0);
    update();
    return true;
}

void CAnimateCtrl::Play() {
    if (!m_clip)
        return;
    // A clip that ends after a number of loops is started again.
    connect(m_clip.get(), &QMovie::finished, m_clip.get(), &QMovie::start, Qt::UniqueConnection);
    m_clip->start();
}

void CAnimateCtrl::Stop() {
    if (m_clip) {
        // The restart is disconnected before the stop, and Play() connects it again.
        disconnect(m_clip.get(), &QMovie::finished, m_clip.get(), &QMovie::start);
        m_clip->stop();
    }
}

void CAnimateCtrl::Close() {
    Stop();
    m_clip.reset();
    update();
}

bool CAnimateCtrl::isPlaying() const {
    return m_clip && m_clip->state() == QMovie::Running;
}

void CAnimateCtrl::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    if (!m_clip)
        return;
    const QImage frame = m_clip->currentImage();
    if (frame.isNull())
        return;
    QPainter painter(this);
    // The density of what is really painted on: the screen, or a picture the widget is
    // rendered into.
    const QPaintDevice* target = painter.paintEngine()->paintDevice();
    const qreal ratio = target ? target->devicePixelRatioF() : devicePixelRatioF();
    // A 144x144 frame is shown at 48x48; at a ratio of 1.5 it is scaled to 72x72 pixels, which the
    // ratio set on the image maps back to 48x48.
    const QSize shown = frame.size() / kFrameScale;
    QImage drawn = frame.scaled((QSizeF(shown) * ratio).toSize(), Qt::KeepAspectRatio,
                                Qt::SmoothTransformation);
    drawn.setDevicePixelRatio(ratio);
    const QRect place(QPoint(0, 0), shown);
    painter.drawImage(place.translated(rect().center() - place.center()), drawn);
}
