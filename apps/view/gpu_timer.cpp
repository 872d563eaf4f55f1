/*
 * Times GL work with pairs of timestamp queries in a ring of four slots. Each begin() needs its
 * end(), which alone moves on to the next slot. latestMs() reads finished slots oldest first and
 * repeats the last result when none is ready.
 */
#include "apps/view/gpu_timer.h"

#include <GL/glew.h>

namespace pw::view {

GpuTimer::GpuTimer() {
    glGenQueries(static_cast<GLsizei>(queries_.size()), queries_.data());
}

GpuTimer::~GpuTimer() {
    glDeleteQueries(static_cast<GLsizei>(queries_.size()), queries_.data());
}

void GpuTimer::begin() {
    // All slots in flight: the oldest is overwritten rather than waited for.
    if (pending_ == kDepth) --pending_;
    glQueryCounter(queries_[next_ * 2], GL_TIMESTAMP);
}

void GpuTimer::end() {
    glQueryCounter(queries_[next_ * 2 + 1], GL_TIMESTAMP);
    next_ = (next_ + 1) % kDepth;
    ++pending_;
}

std::optional<double> GpuTimer::latestMs() {
    while (pending_ > 0) {
        // The oldest unread slot: with next_ 1 and pending_ 3 it is (1 + 4 - 3) % 4 = 2. Adding
        // kDepth first keeps the unsigned subtraction from wrapping.
        const size_t slot = (next_ + kDepth - pending_) % kDepth;
        GLint available = 0;
        glGetQueryObjectiv(queries_[slot * 2 + 1], GL_QUERY_RESULT_AVAILABLE, &available);
        if (available == 0) break;
        GLuint64 start = 0, stop = 0;
        glGetQueryObjectui64v(queries_[slot * 2], GL_QUERY_RESULT, &start);
        glGetQueryObjectui64v(queries_[slot * 2 + 1], GL_QUERY_RESULT, &stop);
        latest_ = static_cast<double>(stop - start) * 1e-6;
        --pending_;
    }
    return latest_;
}

}  // namespace pw::view
