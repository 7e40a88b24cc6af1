# The layers of the program, in an order where each comes after every layer
# it uses: one static library each. TF_USES_<name> lists the layers a layer's
# own sources include; its library links those (and through them what they
# use), and a source may include headers of its own layer and of the layers
# it uses, directly or through them, only (cmake/LayerCheck.cmake enforces it,
# for tests/ too). Each entry is <library name>=<tier>/<folder>: a folder of
# src/<tier>, where <tier> is one of TF_TIERS, lowest first. Each tier's folder
# is an include root of its own (headers are named <folder>/X.h), and a library
# sees the roots of its own tier and those below it only, so a lower tier
# cannot even find a higher tier's headers. README "Architecture" shows the
# graph.
set(TF_TIERS base model ui app)
set(TF_LAYERS
  core=base/core                     # schema, conversions, jobs and progress, timers, prompt, trash
  rt=base/rt                         # audio-thread code: no waiting locks, no allocation
  dsp=base/dsp                       # analysis code shared by beats, harmony and sections
  document=model/document            # settings, transport, view area, playback parameters, label sets
  waveform=model/waveform            # waveform summaries, marker trees, marker tiling and clipboard
  audio=model/audio                  # engine, device callback, command channel, loaders, export, audio model
  music=model/music                  # musical data models
  lyrics=model/lyrics                # lyric model and files
  library=model/library              # playlists, tags, song information models
  stems=model/stems                  # stems model and separation engine
  harmony=model/harmony              # tuning, chroma, chords, key
  sections=model/sections            # section segmentation
  beats=model/beats                  # beat tracking and the automatic analysis chain
  song=model/song                    # the song document, which activates every model
  look=ui/look                       # look-and-feel, themes, shared widgets
  views=ui/views                     # work area, waveform view, overview, bar track, marker track base
  markers=ui/markers                 # marker tracks and label editors
  lyricview=ui/lyricview             # lyric track, dialogs, karaoke window
  browser=ui/browser                 # file browser, playlist and song-info views
  mixer=ui/mixer                     # mix panel and mixer strips
  analyzer=ui/analyzer               # analysis commands, analyzer panel, reference tracks
  practice=ui/practice               # control bar, tools and practice panels
  settings=ui/settings               # settings dialog, device page, update checker
  application=app/application)       # application object, main window, commands

# What each layer's sources include.
set(TF_USES_core "")
set(TF_USES_rt core)
set(TF_USES_dsp "")
set(TF_USES_document core rt)
set(TF_USES_waveform core rt)
set(TF_USES_audio core rt document waveform)
set(TF_USES_music core rt document waveform audio)
set(TF_USES_lyrics core document audio music)
set(TF_USES_library core document audio)
set(TF_USES_stems core rt document audio music library)
set(TF_USES_harmony core audio music dsp)
set(TF_USES_sections core music dsp harmony)
set(TF_USES_beats core document audio music stems dsp harmony sections)
set(TF_USES_song core document audio music lyrics library stems beats)
set(TF_USES_look core document library)
set(TF_USES_views core rt look document waveform audio music lyrics stems beats)
set(TF_USES_markers core look document music lyrics views)
set(TF_USES_lyricview core look document music lyrics library views markers)
set(TF_USES_browser core look document audio lyrics library views lyricview)
set(TF_USES_mixer core rt look document audio music stems)
set(TF_USES_analyzer core look document audio music stems beats views markers)
set(TF_USES_practice core rt look document audio music harmony views)
set(TF_USES_settings core look document audio music views markers)
set(TF_USES_application core rt look document audio music lyrics library stems harmony sections beats song views markers lyricview browser mixer analyzer practice settings)

# Test folders that mirror no source folder, and the layer each tests; every
# other test folder tests the layer of the same name. The shared fixtures in
# tests/support (their sources) may use what TF_TEST_SUPPORT_LAYER may.
set(TF_TEST_LAYERS
  app/acceptance=application   # journeys through the whole application
  harness=core                 # the test programs' own set-up
  base/rt/tsan=rt)             # the thread-sanitised real-time program
set(TF_TEST_SUPPORT_LAYER rt)

# Layers whose sources use no window, widget, plug-in host or cryptography:
# they parse the smaller framework header in cmake/include/nogui, so one that
# starts to use a window does not compile until it moves to a layer with one.
set(TF_WINDOWLESS_LAYERS rt waveform audio music dsp harmony sections)
