# What a user does to an exported scene in Blender, in background mode: import it, apply
# all transforms to every object, and export it again with the default settings.
#   blender -b --factory-startup --python blender_round_trip.py -- IN.glb OUT.glb
import sys

# Blender 3.4's glTF importer uses numpy.bool, which NumPy 1.24 removed.
import numpy
numpy.bool = bool

import bpy

source, target = sys.argv[sys.argv.index('--') + 1:]
bpy.ops.wm.read_factory_settings(use_empty=True)
bpy.ops.import_scene.gltf(filepath=source)
bpy.ops.object.select_all(action='SELECT')
bpy.context.view_layer.objects.active = bpy.context.selected_objects[0]
# Objects that share a mesh can not have their transforms applied until each has its own.
bpy.ops.object.make_single_user(object=True, obdata=True)
bpy.ops.object.transform_apply(location=True, rotation=True, scale=True)
bpy.ops.export_scene.gltf(filepath=target)
