#include "internet/CAnimateCtrl.h"

#include <QMovie>

#include "internet/ProgramResources.h"

CAnimateCtrl::CAnimateCtrl(QWidget* parent) : QLabel(parent) {
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setAlignment(Qt::AlignCenter);
    setMinimumSize(48, 48);
}

CAnimateCtrl::~CAnimateCtrl() = default;

bool CAnimateCtrl::Open(const QString& clip) {
    ProgramResources::ensureLoaded();
    Close();
    m_clip = std::make_unique<QMovie>(clip);
    if (!m_clip->isValid()) {
        m_clip.reset();
        return false;
    }
    setMovie(m_clip.get());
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
        disconnect(m_clip.get(), &QMovie::finished, m_clip.get(), &QMovie::start);
        m_clip->stop();
    }
}

void CAnimateCtrl::Close() {
    Stop();
    clear();
    m_clip.reset();
}

bool CAnimateCtrl::isPlaying() const {
    return m_clip && m_clip->state() == QMovie::Running;
}
