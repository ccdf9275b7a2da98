/*
 * Registers a GStreamer tracer whose element-new hook lowers max-threads on each new element from
 * an "avdec_" factory. install() sets this up once; elements made earlier keep their setting.
 */
#include "platform/video/DecoderThreadLimit.h"

#include <gst/gst.h>

#include <mutex>

namespace tolmaren::platform::video {

namespace {

// A tracer of GStreamer's own: it is told of every element made.
struct ThreadLimitTracer {
    // GObject requires the parent structure to be the first member.
    GstTracer parent;
};
struct ThreadLimitTracerClass {
    GstTracerClass parentClass;
};

G_DEFINE_TYPE(ThreadLimitTracer, thread_limit_tracer, GST_TYPE_TRACER)

void onElementNew(GObject *, GstClockTime, GstElement *element)
{
    GstElementFactory *factory = gst_element_get_factory(element);
    if (!factory || !g_str_has_prefix(gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(factory)), "avdec_"))
        return;
    // The property is checked first, since decoders with this prefix need not have it and setting
    // an unknown property logs a warning.
    GParamSpec *maxThreads = g_object_class_find_property(G_OBJECT_GET_CLASS(element), "max-threads");
    if (maxThreads && G_PARAM_SPEC_VALUE_TYPE(maxThreads) == G_TYPE_INT)
        g_object_set(element, "max-threads", DecoderThreadLimit::THREADS, nullptr);
}

void thread_limit_tracer_init(ThreadLimitTracer *self)
{
    gst_tracing_register_hook(GST_TRACER(self), "element-new", G_CALLBACK(onElementNew));
}

void thread_limit_tracer_class_init(ThreadLimitTracerClass *) {}

} // namespace

bool DecoderThreadLimit::install()
{
    static std::once_flag once;
    static bool installed = false;
    // Concurrent callers wait here until the first has finished, so they read the final result. A
    // failed start is remembered too, not tried again.
    std::call_once(once, [] {
        if (!gst_init_check(nullptr, nullptr, nullptr))
            return;
        // Kept for the process: the hook lives as long as its tracer.
        g_object_new(thread_limit_tracer_get_type(), nullptr);
        installed = true;
    });
    return installed;
}

} // namespace tolmaren::platform::video
