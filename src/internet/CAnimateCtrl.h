#pragma once

#include <QLabel>
#include <memory>

class QMovie;

// Plays a short looping clip, blank while no clip is open. The clip's frames are three times
// the size they are shown at, and are drawn at the screen's pixel density, so the animation
// is sharp at any scale factor.
class CAnimateCtrl : public QLabel {
    Q_OBJECT
public:
    explicit CAnimateCtrl(QWidget* parent = nullptr);
    ~CAnimateCtrl() override;

    bool Open(const QString& clip);
    // From the first to the last frame, repeating without end.
    void Play();
    void Stop();
    // Closes the clip, which blanks the control.
    void Close();

    bool isPlaying() const;
    QMovie* clip() const { return m_clip.get(); }

    static constexpr int kFrameScale = 3;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::unique_ptr<QMovie> m_clip;
};
