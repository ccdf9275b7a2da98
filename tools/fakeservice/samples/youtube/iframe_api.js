// A stand-in for the video service's player script, for the tests and the
// sample screen. YT.Player shows what it plays as text on a blue box, answers
// calls as the service's player does (a cue is answered by the cued state,
// play by playing, pause by paused) and writes every call, in order, to the
// serving host's journal: GET /youtube/journal?<call> [<arguments as JSON>]
// with a running number after it (&seq=n), so that no cache answers it.
(function () {
    "use strict";
    var seq = 0;
    function journal(entry) {
        try {
            var request = new XMLHttpRequest();
            seq += 1;
            request.open("GET", "/youtube/journal?" + encodeURIComponent(entry) + "&seq=" + Date.now() + "-" + seq, false);
            request.send();
        } catch (e) {}
    }

    function Player(elementId, options) {
        var self = this;
        var events = (options && options.events) || {};
        var state = -1;
        var cued = "";
        var box = document.getElementById(elementId);
        box.style.background = "#2060c0";
        box.style.color = "#ffffff";
        box.style.font = "28px sans-serif";
        box.style.display = "flex";
        box.style.alignItems = "center";
        box.style.justifyContent = "center";

        function fire(name, data) {
            if (typeof events[name] === "function")
                setTimeout(function () { events[name]({ target: self, data: data }); }, 0);
        }
        function show() {
            var words = { "-1": "unstarted", "0": "ended", "1": "playing", "2": "paused", "3": "buffering", "5": "cued" };
            box.textContent = (cued || "nothing cued") + " \u2014 " + words[String(state)];
        }
        function set(next) {
            state = next;
            show();
            fire("onStateChange", next);
        }

        var calls = {
            setLoop: function () {},
            // As the service's player: a list comes as {list, listType}; a
            // plain text is a list of video ids, of which it cues the first.
            cuePlaylist: function (list) {
                cued = list && typeof list === "object" ? "playlist " + list.list : "video " + String(list).split(",")[0];
                set(5);
            },
            cueVideoById: function (id) { cued = "video " + id; set(5); },
            playVideo: function () { set(1); },
            pauseVideo: function () { set(2); },
            stopVideo: function () { set(5); },
            seekTo: function () {},
            playVideoAt: function () { set(1); },
            setSize: function (w, h) { box.style.width = w + "px"; box.style.height = h + "px"; },
            destroy: function () { box.textContent = ""; },
            mute: function () {},
            unMute: function () {},
            setVolume: function () {}
        };
        Object.keys(calls).forEach(function (name) {
            self[name] = function () {
                var args = Array.prototype.slice.call(arguments);
                journal(name + " " + JSON.stringify(args));
                return calls[name].apply(self, args);
            };
        });
        this.getPlayerState = function () { return state; };
        this.getDuration = function () { return 60; };
        this.getCurrentTime = function () { return 0; };
        this.getVolume = function () { return 100; };
        this.isMuted = function () { return false; };
        show();
        fire("onReady", null);
    }

    window.YT = { Player: Player };
    if (typeof window.onYouTubeIframeAPIReady === "function")
        window.onYouTubeIframeAPIReady();
})();
